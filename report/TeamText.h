#pragma once
// What the team command writes to standard output: the pairs' kappas with their intervals and
// nulls, the team kappa and the mean of the pairwise kappas, the team without each observer
// and what each observer coded, omitted and committed; fields separated by tabs, figures with
// the user's decimal separator.

#include "core/team/TeamStudy.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnik::report {

std::vector<std::string> TeamTextLines(const TTeamStudyResult& study,
                                       std::string_view decimalSeparator);

} // namespace varnik::report

// varnik._core: the calls the Python package varnik is built on. Each runs with the
// interpreter lock released and hands back plain Python values; varnik/__init__.py turns
// them into results and exceptions.

#include "core/base/Version.h"
#include "python/src/PairCall.h"
#include "python/src/TimedCall.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

namespace py = pybind11;

namespace varnik::python {
namespace {

// The keys are what the Python side looks up, so renaming one here means changing its readers too.
py::dict ProblemDict(const TLocatedProblem& problem) {
    py::dict value;
    value["file"] = problem.File;
    value["line"] = problem.Line;
    value["column"] = problem.Column;
    value["path"] = problem.Path;
    value["severity"] = problem.Severity;
    value["message"] = problem.Message;
    value["text"] = problem.Text;
    // A negative row becomes None, while row 0 stays 0. The cast to py::object gives both branches
    // a common type.
    value["row"] = problem.Row < 0 ? py::object(py::none()) : py::int_(problem.Row);
    return value;
}

py::dict ResultDict(const TCallResult& result) {
    py::dict value;
    value["status"] = result.Status;
    // pybind11/stl.h copies the vectors into new Python lists, so the dict does not depend on
    // result afterwards.
    value["notes"] = result.Notes;
    value["messages"] = result.Messages;
    py::list problems;
    for (const TLocatedProblem& problem : result.Problems)
        problems.append(ProblemDict(problem));
    value["problems"] = problems;
    value["report_json"] = result.ReportJson;
    return value;
}

// Runs call without the interpreter lock, so call must touch C++ values only, no Python object.
template <class TCall> py::dict Released(TCall call) {
    TCallResult result;
    {
        // The inner block ends the release: the lock is back before ResultDict makes Python
        // objects, and also when call throws, before pybind11 turns the exception into a Python
        // one.
        py::gil_scoped_release released;
        result = call();
    }
    return ResultDict(result);
}

py::dict Pair(TPairInput input, std::vector<std::string> options) {
    // Capturing by reference is enough, since Released runs the call before it returns.
    return Released([&] { return RunPairCall(input, options); });
}

py::dict TimedSources(std::vector<std::string> sources, std::vector<std::string> options) {
    TTimedInput input;
    input.Sources = std::move(sources);
    return Released([&] { return RunTimedCall(input, options); });
}

py::dict TimedTable(std::vector<std::string> names, std::vector<TTableColumn> columns,
                    std::string tableName, std::vector<std::string> options) {
    TTimedInput input;
    // Names and columns are moved in from arguments pybind11 has already converted, so the run
    // works on C++ copies and not on the caller's lists.
    input.Table = TTableColumns{std::move(names), std::move(columns)};
    input.TableName = std::move(tableName);
    return Released([&] { return RunTimedCall(input, options); });
}

} // namespace
} // namespace varnik::python

// The name _core must match that of the built extension file, or Python cannot import it.
PYBIND11_MODULE(_core, module) {
    using namespace varnik::python;
    module.doc() = "The calls behind the varnik package; use varnik.pair and varnik.timed.";
    module.attr("__version__") = varnik::ProgramVersion;
    module.def(
        "pair",
        [](std::string name1, std::string name2, std::optional<std::string> text1,
           std::optional<std::string> text2, std::vector<std::string> options) {
            // The braces fill TPairInput by position, both names before both texts. None from
            // Python arrives as an empty optional, for which the file itself is read.
            return Pair({std::move(name1), std::move(name2), std::move(text1), std::move(text2)},
                        std::move(options));
        },
        py::arg("name1"), py::arg("name2"), py::arg("text1"), py::arg("text2"), py::arg("options"),
        "Runs a pair as varnik-cli FILE1 FILE2 --report-dir does; texts given are read in place "
        "of the files.");
    module.def("timed_sources", &TimedSources, py::arg("sources"), py::arg("options"),
               "Runs varnik-cli timed SOURCE... --report-dir on the sources.");
    module.def("timed_table", &TimedTable, py::arg("names"), py::arg("columns"),
               py::arg("table_name"), py::arg("options"),
               "Runs varnik-cli timed on a tidy table given as named columns (each a list of "
               "floats, NaN for none, or of texts).");
}

#include "cli/CliApp.h"

#include <clocale>
#include <iostream>

int main(int argc, char** argv) {
    // The kappa's decimal separator and the code order follow the user's locale.
    std::setlocale(LC_ALL, "");
    const std::lconv* numeric = std::localeconv();
    const std::string separator =
        numeric && numeric->decimal_point && *numeric->decimal_point ? numeric->decimal_point : ".";
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return varnik::cli::RunCli(args, std::cin, std::cout, std::cerr, separator);
}

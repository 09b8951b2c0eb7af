// The browser's way into varnik-cli: a command line (as a JSON array of its arguments) run
// by the same RunCli as the program, on files the page put into the in-memory file system;
// its exit status and what it wrote to stdout and stderr come back as one JSON object.

#include "cli/CliApp.h"

#include <emscripten/bind.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string RunCommand(const std::string& argumentsJson) {
    const std::vector<std::string> arguments =
        nlohmann::json::parse(argumentsJson).get<std::vector<std::string>>();
    std::ostringstream out;
    std::ostringstream err;
    int status = 2;
    try {
        status = varnik::cli::RunCli(arguments, out, err);
    } catch (const std::exception& error) {
        // What the program would end on: told, so that the page goes on.
        err << "Internal error: " << error.what() << '\n';
    }
    return nlohmann::json{{"status", status}, {"out", out.str()}, {"err", err.str()}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

EMSCRIPTEN_BINDINGS(varnik) {
    emscripten::function("runCommand", &RunCommand);
}

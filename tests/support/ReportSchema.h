#pragma once
// Every report.json a test wrote, checked against docs/report.schema.json by Debian's
// python3-jsonschema (tests/report/validate_reports.py): a test that writes reports calls this
// on its folder before the folder goes, so no written report escapes the schema.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace varnik::testing_support {

// The validator's verdict on path (a report.json or a folder searched for them): its exit
// status, and in output what it printed.
inline int CheckReportsAgainstSchema(const std::filesystem::path& path, std::string& output) {
    const std::string command = std::string("'") + VARNIK_PYTHON3 + "' '" +
                                VARNIK_REPORT_VALIDATOR + "' '" + VARNIK_REPORT_SCHEMA + "' '" +
                                path.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), read);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void ExpectReportsMatchSchema(const std::filesystem::path& path) {
    std::string output;
    EXPECT_EQ(CheckReportsAgainstSchema(path, output), 0)
        << "report.json against docs/report.schema.json:\n"
        << output;
}

} // namespace varnik::testing_support

#pragma once
// The exit statuses of every varnik-cli command.

namespace varnik::cli {

enum ExitStatus : int {
    // The pair ran and wrote its kappa line; check found no errors; every pair of a batch ran.
    ExitSuccess = 0,
    // The files were refused or the run stopped on an error; check found errors; a pair of a
    // batch was refused, unreadable or unpaired.
    ExitRefused = 1,
    // Bad usage, a file that cannot be read or written, or memory ran out.
    ExitUsage = 2,
};

} // namespace varnik::cli

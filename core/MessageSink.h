#pragma once
// Where the input road reports its own failures ("Undefined code in file 1", ...). The
// desktop program shows each in an "Error" box; varnik-cli writes each to stderr.

#include <string>
#include <string_view>
#include <vector>

namespace varnik {

class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    virtual void ShowError(std::string_view message) = 0;
};

class TMessageList : public TMessageSink {
public:
    void ShowError(std::string_view message) override { Messages.emplace_back(message); }
    std::vector<std::string> Messages;
};

} // namespace varnik

// The fuzz targets' main where there is no libFuzzer (g++): every file named, and every
// regular file of every folder named (in name order), goes through the target once, as
// libFuzzer replays a corpus. A finding traps, so the test running the seeds fails.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& named) {
    if (!std::filesystem::is_directory(named))
        return {named};
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(named)) {
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

bool Replay(const std::filesystem::path& input) {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << input.string() << "\n";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path& input : InputsOf(argv[i])) {
            std::cout << "replaying " << input.string() << std::endl;
            if (!Replay(input))
                return 1;
            ++replayed;
        }
    }
    std::cout << "replayed " << replayed << " inputs" << std::endl;
    // No input at all is a mistake of the caller (a seed folder moved), not a pass.
    return replayed > 0 ? 0 : 1;
}

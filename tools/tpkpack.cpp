// Packs files into the game's "TPK0COMP" container and unpacks them again.
//
//   tpkpack pack <input> <output>     pack any file
//   tpkpack unpack <input> <output>   unpack a container
//
// The output is written beside its final name and renamed over it only when
// complete. Exit status: 0 done, 1 usage, 2 input unreadable or not a valid
// container, 3 output not written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "game/packed_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

bool ReadAll(const char* name, Bytes& out) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

bool WriteAll(const std::string& name, const Bytes& bytes) {
    const std::string temporary = name + ".tpkpack-tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, name, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

const char* DescribeReadResult(int result) {
    switch (result) {
    case tobikumoGameSDK3rd::kPackedReadNotPacked: return "not a TPK0COMP container";
    case tobikumoGameSDK3rd::kPackedReadCorrupt: return "damaged container";
    default: return "out of memory";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "pack") != 0 && std::strcmp(argv[1], "unpack") != 0)) {
        std::fprintf(stderr, "usage: %s pack|unpack <input> <output>\n", argc > 0 ? argv[0] : "tpkpack");
        return 1;
    }
    Bytes input;
    if (!ReadAll(argv[2], input)) {
        std::fprintf(stderr, "tpkpack: cannot read %s\n", argv[2]);
        return 2;
    }
    Bytes output;
    if (std::strcmp(argv[1], "pack") == 0) {
        if (input.size() > std::numeric_limits<std::uint32_t>::max()) {
            std::fprintf(stderr, "tpkpack: %s is too large\n", argv[2]);
            return 2;
        }
        output = tobikumoGameSDK3rd::PackToContainer(input.data(), static_cast<std::uint32_t>(input.size()));
    } else {
        const int result = tobikumoGameSDK3rd::UnpackContainer(input.data(), input.size(), output);
        if (result != tobikumoGameSDK3rd::kPackedReadOk) {
            std::fprintf(stderr, "tpkpack: %s: %s\n", argv[2], DescribeReadResult(result));
            return 2;
        }
    }
    if (!WriteAll(argv[3], output)) {
        std::fprintf(stderr, "tpkpack: cannot write %s\n", argv[3]);
        return 3;
    }
    return 0;
}

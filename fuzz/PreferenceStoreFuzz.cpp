// libFuzzer target: any bytes as the preference file. Loading must neither crash, leak nor throw; a damaged
// file is moved aside inside a scratch folder that is emptied before each input.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace fs = std::filesystem;

namespace {
// One scratch folder per fuzzing process, removed when it exits.
struct Scratch {
    fs::path folder;
    Scratch() {
        char pattern[] = "/tmp/tt-prefs-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        tt::Log::SetOutputEnabled(false);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};
const fs::path& Folder() {
    static const Scratch scratch;
    return scratch.folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = Folder() / "prefs.json";
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(Folder(), ec)) fs::remove_all(entry.path(), ec);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    tt::PreferenceStore store(file);
    (void)store.GetInt("Coins");
    (void)store.GetFloat("Volume");
    (void)store.GetString("Name");
    return 0;
}

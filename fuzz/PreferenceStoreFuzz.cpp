// libFuzzer target: any bytes as the preference file. Loading and saving must neither crash, leak nor throw;
// a damaged file is moved aside inside the scratch folder and what was kept of it saved anew.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = tt::fuzz::EmptyScratchFolder() / "prefs.json";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    tt::PreferenceStore store(file);
    (void)store.GetInt("Coins");
    (void)store.GetFloat("Volume");
    (void)store.GetString("Name");
    store.SetInt("Coins", 1);
    (void)store.Save();
    return 0;
}

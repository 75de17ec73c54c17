// MOD importer: any image imports or is refused, inside its bounds.

#include "fuzz/module_import_check.h"
#include "model/audio_files/memory_file.h"
#include "model/import/mod_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzModuleImport(
        data, size, [](const uint8_t* d, size_t n, TesselModule& song) { return importMod(d, n, song); },
        [](const uint8_t* d, size_t n) {
            TesselMemoryFile file;
            return file.assign(d, static_cast<uint32_t>(n)) ? modImportCost(file) : TesselImportCost{};
        });
}

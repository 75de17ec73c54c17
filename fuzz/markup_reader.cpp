// Markup reader: every tag of the input is read, queried and written again.

#include "model/markup/markup.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 1 MiB are skipped, which also keeps the size cast to uint32_t below exact.
    if (size > 1u << 20)
        return 0;
    TesselMemoryFile file;
    if (!file.assign(data, static_cast<uint32_t>(size)))
        return 0;
    // Opened once and shared by every input; what is written is discarded, and a failed open only
    // skips the writing.
    static FILE* sink = std::fopen("/dev/null", "w");
    TesselMarkupWriter writer(sink);
    TesselElement element;
    while (!file.atEnd() && readElement(file, element)) {
        // An element holding more attributes than the read limit crashes on purpose, so the fuzzer
        // reports it.
        if (element.count > kMarkupReadLimit)
            __builtin_trap();
        char text[16];
        int32_t number;
        double real;
        int8_t small;
        // Querying by the first attribute's name makes the lookups find something; an element
        // without attributes falls back to a fixed name.
        const char* name = element.count > 0 ? element.attributes[0].name : "index";
        element.getString(name, "i", text);
        element.getInt(name, "i", number);
        element.getDouble(name, "v", real);
        element.getChar(name, "c", small);
        element.is("sample", "sa", kElementOpen | kElementSelf);
        for (int i = 0; i < element.count; ++i)
            element.attributes[i].present = 1;
        if (sink)
            writer.writeElement(element, true, true);
    }
    return 0;
}

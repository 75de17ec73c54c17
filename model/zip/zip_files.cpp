// File tests and times used by the zip helpers and the file browser.

#include "model/zip/zip_helpers.h"

#include <cstdio>
#include <ctime>
#include <sys/stat.h>

bool fileExists(const char* path)
{
    // The file is opened for reading and then tested through its descriptor, so a path that cannot
    // be opened answers false. So does one that opens but is not a regular file, such as a folder.
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    struct stat info;
    bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    std::fclose(file);
    return regular;
}

uint64_t fileSize(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return 0;
    struct stat info;
    uint64_t size = 0;
    // A folder, a device or an empty file all answer 0, the same as a missing file, so 0 alone
    // does not tell these cases apart.
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode))
        size = static_cast<uint64_t>(info.st_size);
    std::fclose(file);
    return size;
}

TesselFileTime fileModifiedTime(const char* path)
{
    TesselFileTime result;
    struct stat info;
    struct tm utc;
    // stat is used here rather than fopen, so folders answer too. gmtime_r gives UTC, and on any
    // failure the all-zero default is returned.
    if (stat(path, &info) != 0 || !gmtime_r(&info.st_mtime, &utc))
        return result;
    // struct tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1.
    result.year = utc.tm_year + 1900;
    result.month = utc.tm_mon + 1;
    result.day = utc.tm_mday;
    result.hour = utc.tm_hour;
    result.minute = utc.tm_min;
    result.second = utc.tm_sec;
    return result;
}

bool fileDosTime(const char* path, uint32_t& dosTime)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return false;
    // The moment is packed in local time, unlike fileModifiedTime's UTC.
    dosTime = dosTimeOf(info.st_mtime);
    return true;
}

uint32_t dosTimeOf(time_t moment)
{
    struct tm local {};
    // A failed conversion sets tm_year to 0, which the clamp below turns into the earliest DOS
    // date.
    if (!localtime_r(&moment, &local))
        local.tm_year = 0;   // taken as the earliest DOS date below
    // The DOS format counts years from 1980 in 7 bits.
    if (local.tm_year < 80) {
        // A moment before 1980 becomes 1980, month 1, day 1 at 00:00:00, with every field reset. A
        // moment past 2107 keeps its month, day and time and clamps only the year.
        local = tm{};
        local.tm_year = 80;
        local.tm_mday = 1;
    } else if (local.tm_year > 80 + 127) {
        local.tm_year = 80 + 127;
    }
    // The year since 1980 goes in bits 9-15, the month (1..12) in bits 5-8 and the day in bits
    // 0-4. For example, tm_year 80, tm_mon 0, tm_mday 1 gives 33.
    uint32_t date = static_cast<uint32_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5)
                                          | local.tm_mday);
    // Seconds are halved into 5 bits, so an odd second is lost. For example, 12:30:59 packs as
    // (12<<11)|(30<<5)|29 = 25565.
    uint32_t time = static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5)
                                          | (local.tm_sec / 2));
    return (date << 16) | time;
}

tm_unz dosTimeFields(uint32_t dosTime)
{
    const uint32_t date = dosTime >> 16;
    tm_unz fields{};
    fields.tm_mday = date & 0x1F;
    fields.tm_mon = ((date >> 5) & 0x0F) - 1;
    fields.tm_year = ((date >> 9) & 0x7F) + 1980;
    fields.tm_hour = (dosTime >> 11) & 0x1F;
    fields.tm_min = (dosTime >> 5) & 0x3F;
    // The stored seconds count is doubled, so a stored 29 comes back as 58.
    fields.tm_sec = 2 * (dosTime & 0x1F);
    return fields;
}

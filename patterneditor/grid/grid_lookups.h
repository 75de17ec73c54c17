#pragma once
// Small lookups of note entry (the song model's own are on
// its classes: TesselSubrow::sameData, startsNote, TesselInstrument::
// sampleForNote, TesselModule::cellVolume, cellPanning, TesselOrderList::
// nextUsed, previousUsed, TesselSelection::sameRegion).

// '1'..'9' give 1..9, 'A'..'F' 10..15, anything else 0.
constexpr int hexDigitValue(char c)
{
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

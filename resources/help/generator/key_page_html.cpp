// Writing a key reference page.
#include "key_pages.h"

#include "common/help_pages.h"
#include "common/html_text.h"

#include <algorithm>

namespace helpgen {

namespace {

// Key texts carry Windows-1252 bytes (the acute accent key); pages are UTF-8.
std::string escaped(std::string_view text)
{
    // Every text that comes from the page (title, section titles, keys, actions) goes through
    // here, while the header links and the navbar are literal markup and are not escaped.
    return help::htmlEscaped(text, help::HighBytes::AsReferences);
}

// Where a page stands in a loop of key pages; count 0 makes renderKeyPage show the plain "any key
// closes" navbar and no page number.
struct ChainPlace {
    int number = 0;   // 1-based place in its loop; 0 outside a loop
    int count = 0;
    const char* previous = nullptr;
    const char* next = nullptr;
};

// Numbering starts at the lowest row in the loop, so every page of a loop counts the same way.
// Example: with 5→2→7→5 and the page at row 7, the first walk gives first = 2; the second walks 2
// (1), 7 (2, the page), 5 (3) and stops because 5 leads back to 2: "Page 2 of 3".
ChainPlace placeOf(const std::string& file)
{
    ChainPlace place;
    const auto chain = help::keyReferenceChain();
    const int row = help::chainRowOf(file);
    if (row < 0 || chain[size_t(row)].next < 0)
        return place;
    place.previous = help::chainNeighbour(file, false);
    place.next = help::chainNeighbour(file, true);
    int first = row;
    // Stops on coming back round to the page's own row, or where the chain breaks off with a
    // negative next.
    for (int r = chain[size_t(row)].next; r != row && r >= 0; r = chain[size_t(r)].next)
        first = std::min(first, r);
    for (int r = first;; r = chain[size_t(r)].next) {
        ++place.count;
        if (r == row)
            place.number = place.count;
        // Ends when the next row is the starting row again or the chain ends, so count is the
        // number of rows walked from first.
        if (chain[size_t(r)].next == first || chain[size_t(r)].next < 0)
            break;
    }
    return place;
}

std::string link(const char* file, const char* text)
{
    return std::string("<a href=\"") + file + "\">" + text + "</a>";
}

} // namespace

std::string renderKeyPage(const KeyPage& page)
{
    const ChainPlace place = placeOf(page.file);
    // Contents always leads the header; the Global keys link is left off Keys_PB_1.htm itself so
    // the page does not link to itself.
    std::string header = link(help::kContents, "Contents");
    if (place.previous)
        header += " &#183; " + link(place.previous, "&#171; Previous keys");
    if (place.next)
        header += " &#183; " + link(place.next, "Next keys &#187;");
    if (page.file != "Keys_PB_1.htm")
        header += " &#183; " + link("Keys_PB_1.htm", "Global keys");
    std::string navbar = place.count > 0 ? "Page " + std::to_string(place.number) + " of " +
                                               std::to_string(place.count) +
                                               " &#183; Left, Right: more keys &#183; any other key closes"
                                         : std::string("Any key closes this page");

    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" +
                       escaped(page.title) +
                       "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"help.css\"/>\n</head>\n"
                       "<body class=\"keys\">\n<table class=\"keys\">\n"
                       "<tr><td colspan=\"2\"><div id=\"header\" class=\"header\">" +
                       header + "</div><div id=\"navbar\" class=\"navbar\">" + navbar + "</div></td></tr>\n" +
                       "<tr><td colspan=\"2\"><h1>" + escaped(page.title) + "</h1></td></tr>\n";
    // Set once any row's keys contain " x 2"; a single note row explaining it is then added after
    // the last section.
    bool pressTwice = false;
    for (const KeySection& section : page.sections) {
        // A section with no rows gets no heading row either.
        if (section.rows.empty())
            continue;
        html += "<tr class=\"section\"><th colspan=\"2\">" + escaped(section.title) + "</th></tr>\n";
        for (const KeyRow& row : section.rows) {
            pressTwice = pressTwice || row.keys.find(" x 2") != std::string::npos;
            html += "<tr><td class=\"key\">" + escaped(row.keys) + "</td><td>" + escaped(row.action) + "</td></tr>\n";
        }
    }
    if (pressTwice)
        html += "<tr><td colspan=\"2\" class=\"note\">x 2: the same key pressed twice in a row.</td></tr>\n";
    html += "</table>\n</body>\n</html>\n";
    return html;
}

} // namespace helpgen

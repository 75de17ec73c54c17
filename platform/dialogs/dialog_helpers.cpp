/*
 * Builds the argument vectors for zenity and kdialog and reads back what they print. File requests
 * become glob patterns that ignore case, with the selected filter moved first, and names are
 * cleaned of each program's separators. Paths and answer labels are read one line at a time by
 * parsePaths, which messageAnswer also uses. Colours go out as #rrggbb and come back in either hex
 * or rgb()/rgba() form. Message boxes keep no state between calls: the same style value that built
 * the buttons is passed again to decode the answer.
 */
#include "platform/dialogs/dialog_helpers.h"

#include "platform/dialogs/message_box.h"
#include "platform/dialogs/own_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

bool isFolder(const std::string& path)
{
    struct stat info {};
    // An empty path is never a folder and is not passed to stat.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Both programs open a folder's contents only when its name ends in '/'.
std::string startName(const std::string& path)
{
    // For example, an existing folder "/tmp/songs" becomes "/tmp/songs/". A file, or a path that
    // does not exist, is returned unchanged.
    if (isFolder(path) && path.back() != '/')
        return path + '/';
    return path;
}

std::string joinedPatterns(const FileFilter& filter, char separator)
{
    std::string patterns;
    // A filter with no extensions matches every file.
    if (filter.extensions.empty())
        return "*";
    // For example, extensions {"wav", "aif"} with a space separator give "*.[wW][aA][vV]
    // *.[aA][iI][fF]".
    for (const std::string& extension : filter.extensions) {
        if (!patterns.empty())
            patterns += separator;
        patterns += caseBlindPattern(extension);
    }
    return patterns;
}

// Names keep clear of the programs' separators.
std::string filterName(std::string name, const char* reserved)
{
    // Each reserved character becomes a space; for example, "A|B" with "|" reserved gives "A B".
    // The name's length never changes.
    for (char& c : name)
        if (std::strchr(reserved, c))
            c = ' ';
    return name;
}

} // namespace

std::string caseBlindPattern(const std::string& extension)
{
    if (extension.empty())
        return "*";
    std::string pattern = "*.";
    for (char c : extension) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Each letter becomes a bracket of its two cases. Glob characters are bracketed so that
        // they match only themselves, and digits and other characters pass through. For example,
        // "m*3" gives "*.[mM][*]3".
        if (std::isalpha(u)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(u));
            pattern += static_cast<char>(std::toupper(u));
            pattern += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            pattern += '[';
            pattern += c;
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

std::vector<FileFilter> filtersInOrder(const FileDialogRequest& request)
{
    std::vector<FileFilter> ordered = request.filters;
    // filterIndex counts from 1. Index 1 gives 0, which leaves the order unchanged. Values at or
    // below 1, or past the end, also leave it unchanged.
    const int32_t selected = request.filterIndex - 1;
    if (selected > 0 && selected < static_cast<int32_t>(ordered.size()))
        std::rotate(ordered.begin(), ordered.begin() + selected, ordered.begin() + selected + 1);
    return ordered;
}

std::vector<std::string> fileArguments(DialogProgram program, const FileDialogRequest& request)
{
    // A folder chooser shows no type list.
    const std::vector<FileFilter> filters = request.kind == FileDialogKind::Folder
                                                ? std::vector<FileFilter>{}
                                                : filtersInOrder(request);
    std::vector<std::string> args;
    if (program == DialogProgram::Zenity) {
        args = {"zenity", "--file-selection"};
        if (!request.title.empty())
            args.push_back("--title=" + request.title);
        switch (request.kind) {
        // A newline separator lets parsePaths split the chosen paths exactly as it splits
        // kdialog's one-per-line output.
        case FileDialogKind::OpenSeveral: args.insert(args.end(), {"--multiple", "--separator=\n"}); break;
        case FileDialogKind::Save: args.push_back("--save"); break;
        case FileDialogKind::Folder: args.push_back("--directory"); break;
        case FileDialogKind::Open: break;
        }
        if (!request.startPath.empty())
            args.push_back("--filename=" + startName(request.startPath));
        for (const FileFilter& filter : filters)
            args.push_back("--file-filter=" + filterName(filter.name, "|") + " | " + joinedPatterns(filter, ' '));
        return args;
    }
    args = {"kdialog"};
    if (!request.title.empty())
        args.insert(args.end(), {"--title", request.title});
    // kdialog needs a start argument, so "." stands in when no start path is given.
    const std::string start = request.startPath.empty() ? std::string(".") : startName(request.startPath);
    std::string filter;
    for (const FileFilter& f : filters) {
        if (!filter.empty())
            filter += '\n';
        // kdialog's list is one "patterns|name" line per filter, so both '|' and newlines are
        // removed from names.
        filter += joinedPatterns(f, ' ') + '|' + filterName(f.name, "|\n");
    }
    switch (request.kind) {
    case FileDialogKind::Open: args.insert(args.end(), {"--getopenfilename", start, filter}); break;
    case FileDialogKind::OpenSeveral:
        args.insert(args.end(), {"--getopenfilename", start, filter, "--multiple", "--separate-output"});
        break;
    case FileDialogKind::Save: args.insert(args.end(), {"--getsavefilename", start, filter}); break;
    case FileDialogKind::Folder: args.insert(args.end(), {"--getexistingdirectory", start}); break;
    }
    return args;
}

std::vector<std::string> parsePaths(const std::string& output)
{
    std::vector<std::string> paths;
    size_t start = 0;
    // Lines are split at '\n', and one trailing '\r' is dropped from each. Empty lines are
    // skipped, so "a\n\nb\n" gives {"a", "b"} and an empty output gives none.
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            paths.push_back(std::move(line));
        start = end + 1;
    }
    return paths;
}

std::vector<std::string> colourArguments(DialogProgram program, Colour start)
{
    if (program == DialogProgram::Zenity)
        return {"zenity", "--color-selection", "--color=" + colourToHex(start)};
    return {"kdialog", "--getcolor", "--default", colourToHex(start)};
}

bool parseColour(const std::string& output, Colour& colour)
{
    std::string text = output;
    // The trailing newline, and any other trailing whitespace, is removed before parsing.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    if (!text.empty() && text[0] == '#')
        return colourFromHex(text, colour);
    int r = -1, g = -1, b = -1;
    double a = 0;
    char close = 0;
    // The first pattern cannot match "rgba(", because the literal '(' fails at the 'a'. The alpha
    // is read and then discarded. For example, "rgb(255,128,0)" gives r, g, b = 255, 128, 0 with
    // close = ')'.
    const bool read = std::sscanf(text.c_str(), "rgb(%d,%d,%d%c", &r, &g, &b, &close) == 4 ||
                      std::sscanf(text.c_str(), "rgba(%d,%d,%d,%lf%c", &r, &g, &b, &a, &close) == 5;
    // Any component outside 0..255, or text that does not end the group with ')', leaves colour
    // untouched and returns false.
    if (!read || close != ')' || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        return false;
    colour = rgb(uint8_t(r), uint8_t(g), uint8_t(b));
    return true;
}

namespace {

struct BoxButton {
    const char* label;
    int32_t answer;
};

// The buttons of a question, left to right; none for a plain message.
std::vector<BoxButton> questionButtons(uint32_t style)
{
    switch (style & kBoxButtonsMask) {
    case kBoxYesNo: return {{"Yes", kAnswerYes}, {"No", kAnswerNo}};
    case kBoxYesNoCancel: return {{"Yes", kAnswerYes}, {"No", kAnswerNo}, {"Cancel", kAnswerCancel}};
    case kBoxOkCancel: return {{"OK", kAnswerOk}, {"Cancel", kAnswerCancel}};
    // kBoxOk, and any unknown button bits, give no buttons; the callers then treat the box as a
    // plain message.
    default: return {};
    }
}

} // namespace

std::vector<std::string> messageArguments(DialogProgram program, const std::string& text,
                                          const std::string& caption, uint32_t style)
{
    const uint32_t buttons = style & kBoxButtonsMask;
    const uint32_t icon = style & kBoxIconMask;
    if (program == DialogProgram::Zenity) {
        // zenity's own Yes and No both leave nothing printed when answered
        // No, as Escape and the close button do: a question is asked with a
        // button of our own per answer, each printing its label, so that
        // nothing printed can only be Escape or closing.
        std::vector<std::string> args{"zenity"};
        const std::vector<BoxButton> answers = questionButtons(style);
        if (answers.empty()) {
            // A plain message picks its zenity kind from the icon bits. Any icon other than error
            // or warning shows as info.
            args.push_back(icon == kBoxIconError ? "--error" : icon == kBoxIconWarning ? "--warning" : "--info");
        } else {
            // With --switch, zenity shows only the extra buttons, so each answer prints its own
            // label.
            args.insert(args.end(), {"--question", "--switch"});
            for (const BoxButton& button : answers)
                args.push_back(std::string("--extra-button=") + button.label);
        }
        // --no-markup makes zenity show the text exactly as given.
        args.insert(args.end(), {"--no-markup", "--title=" + caption, "--text=" + text});
        return args;
    }
    std::vector<std::string> args{"kdialog", "--title", caption};
    switch (buttons) {
    case kBoxYesNo: args.insert(args.end(), {"--yesno", text}); break;
    case kBoxYesNoCancel: args.insert(args.end(), {"--yesnocancel", text}); break;
    // OK/Cancel is a yes/no box with its buttons renamed, so exit status 0 means OK and 1 means
    // Cancel, matching the order in questionButtons.
    case kBoxOkCancel: args.insert(args.end(), {"--yesno", text, "--yes-label", "OK", "--no-label", "Cancel"}); break;
    default:
        args.insert(args.end(), {icon == kBoxIconError ? "--error" : icon == kBoxIconWarning ? "--sorry" : "--msgbox", text});
    }
    return args;
}

int32_t messageAnswer(DialogProgram program, uint32_t style, int exitStatus, const std::string& output)
{
    const std::vector<BoxButton> answers = questionButtons(style);
    // A plain message has only OK, so every outcome counts as OK.
    if (answers.empty())
        return kAnswerOk;
    // Escape, the close button and anything unforeseen are Cancel: a "No"
    // that was never pressed must not throw the user's work away.
    if (program == DialogProgram::Kdialog) {
        // kdialog: 0 for its first button, 1 for its second ("No", or our
        // Cancel label), 2 for Cancel, Escape and closing.
        if (exitStatus == 0)
            return answers[0].answer;
        return exitStatus == 1 ? answers[1].answer : kAnswerCancel;
    }
    // For example, YesNoCancel with output "No\n" gives one line, "No", which maps to kAnswerNo.
    // Two lines, or an unknown label, give Cancel.
    const std::vector<std::string> lines = parsePaths(output);
    if (lines.size() == 1)
        for (const BoxButton& button : answers)
            if (lines[0] == button.label)
                return button.answer;
    return kAnswerCancel;
}

} // namespace platform

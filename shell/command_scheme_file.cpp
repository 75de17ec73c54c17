// The scheme as markup: one "key" element per binding inside "scheme".

#include "shell/command_scheme.h"

#include "model/markup/markup.h"
#include "shell/commands_tables.h"
#include "shell/preferences_files.h"

#include <set>

namespace {

// Walks the command tree depth first: each child's shortcuts are written before its own children,
// one self-closing key element per shortcut. The node passed in contributes only its children, so
// the scheme root's own shortcuts are never written. repeat is written only when non-zero,
// matching readBindings' default of 0.
void writeBindings(const TesselCommand& node, TesselMarkupWriter& writer)
{
    for (const TesselCommand& child : node.children) {
        for (const TesselShortcut& shortcut : child.shortcuts) {
            TesselElement key("key", kElementSelf);
            key.add("command", shortcut.path.c_str());
            key.add("shortcut", shortcut.key.toString(false, true).c_str());
            if (shortcut.key.pressCount != 0)
                key.addInt("repeat", shortcut.key.pressCount);
            writer.writeElement(key, true, true);
        }
        writeBindings(child, writer);
    }
}

// Matches the closing scheme tag by its long or its short name.
bool isSchemeEnd(const TesselElement& element)
{
    return element.is("scheme", "sc", kElementClose);
}

} // namespace

// Returns false when the stream's error flag is set after the closing tag is written.
bool TesselCommandScheme::write(FILE* stream) const
{
    TesselMarkupWriter writer(stream);
    TesselElement open("scheme", kElementOpen);
    open.add("name", schemeName_.c_str());
    writer.writeElement(open, true, true);
    writeBindings(*this, writer);
    writer.writeElement(TesselElement("scheme", kElementClose), true, true);
    return !ferror(stream);
}

// Bindings are parsed into a copy, so a file that breaks off before the closing scheme tag leaves
// this scheme untouched. The clashes are added to clashList only on success.
bool TesselCommandScheme::read(TesselMemoryFile& file, const TesselElement& element)
{
    TesselCommandScheme loaded(*this);
    std::vector<TesselClash> clashes;
    if (!loaded.readBindings(file, element, clashes))
        return false;
    *this = std::move(loaded);
    clashList().insert(clashList().end(), clashes.begin(), clashes.end());
    return true;
}

bool TesselCommandScheme::readBindings(TesselMemoryFile& file, const TesselElement& element,
                                       std::vector<TesselClash>& clashes)
{
    // All shortcuts are cleared first, so afterwards only the file's bindings and any restored
    // defaults remain.
    clearShortcuts();
    char text[kMarkupValueSize];
    if (element.getString("name", "n", text))
        setSchemeName(text);

    bool ended = false;
    TesselElement tag;
    while (!ended && readElement(file, tag)) {
        if (tag.is("key", "ke", kElementOpen | kElementSelf)) {
            char command[kMarkupValueSize];
            // A key element without a command or a shortcut is skipped. A command path that
            // findByPath does not find is ignored, with no error.
            if (!tag.getString("command", "c", command) || !tag.getString("shortcut", "s", text))
                continue;
            if (TesselCommand* target = findByPath(command)) {
                int32_t repeat = 0;
                tag.getInt("repeat", "r", repeat);
                target->addShortcut(TesselKeyEvent::parse(text, repeat));
            }
        } else if (isSchemeEnd(tag)) {
            ended = true;
        }
    }
    // Defaults are restored only when the closing tag was seen. Returning false otherwise makes
    // read throw the copy away.
    if (ended)
        restoreDefaultKeys(clashes);
    return ended;
}

void TesselCommandScheme::restoreDefaultKeys(std::vector<TesselClash>& clashes)
{
    // Only commands the file left without a binding get their defaults, all of them.
    std::set<std::string> unbound;
    // The unbound set is filled before any default is added, so adding a command's first default
    // key does not make it look bound for its later rows.
    for (const TesselShortcutDef& row : defaultShortcutTable()) {
        const TesselCommand* command = findByPath(row.path);
        if (command && command->shortcuts.empty())
            unbound.insert(row.path);
    }
    for (const TesselShortcutDef& row : defaultShortcutTable()) {
        if (!unbound.count(row.path))
            continue;
        // A default key that findClashes reports as clashing is not added; its clashes are
        // collected for the caller.
        if (!findClashes(*this, row.path, row.key, clashes))
            findByPath(row.path)->addShortcut(row.key);
    }
}

bool TesselCommandScheme::readFile(const std::string& filePath)
{
    TesselMemoryFile file;
    if (!file.load(filePath))
        return false;
    bool result = false;
    TesselElement element;
    // Every scheme element in the file is read in turn, and the result is that of the last one; a
    // file with none gives false.
    while (!file.atEnd() && readElement(file, element)) {
        if (element.is("scheme", "sc", kElementOpen | kElementSelf))
            result = read(file, element);
    }
    return result;
}

bool TesselCommandScheme::writeFile(const std::string& filePath) const
{
    // Writing goes through saveTextFileReplacing, with write as the callback that fills the
    // stream.
    return saveTextFileReplacing(filePath, [this](FILE* stream) { return write(stream); });
}

// platini.h - a small INI reader and writer for the platform layer's own files
// (machine.ini). Sections and keys match case-insensitively and keep their
// case and order; values are the text after '=' with surrounding blanks cut.
// Lines starting with ';' or '#' are comments and survive a rewrite.
#pragma once

#include <string>
#include <vector>

namespace plat {

class IniFile {
public:
    // Replaces the content with the parsed text; never fails (unknown lines
    // are kept as they are).
    void Parse(const std::string& text);
    std::string Serialize() const;

    // Host-path I/O: Load gives 0, or -1 with errno; a missing file is ENOENT.
    // Save writes a temporary file beside the target and renames it over.
    int Load(const std::string& hostPath);
    int Save(const std::string& hostPath) const;

    bool Has(const std::string& section, const std::string& key) const;
    // The value, or def when the key is absent.
    std::string Get(const std::string& section, const std::string& key,
                    const std::string& def = std::string()) const;
    // Creates the section and the key when missing.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // Returns true when the key existed.
    bool Remove(const std::string& section, const std::string& key);
    // Keys of a section in file order; empty when the section is absent.
    std::vector<std::string> Keys(const std::string& section) const;

private:
    struct Line {
        std::string key;    // empty for comments and blank or odd lines
        std::string value;
        std::string raw;    // the line as read, used when key is empty
    };
    struct Section {
        std::string name;   // empty for lines before the first header
        std::vector<Line> lines;
    };
    Section* FindSection(const std::string& name);
    const Section* FindSection(const std::string& name) const;
    std::vector<Section> sections_;
};

} // namespace plat

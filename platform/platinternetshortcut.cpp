// Internet shortcuts: "[InternetShortcut]" with the address as "URL=", in
// the line ends the system writes them with.
#include <cerrno>

#include "platini.h"
#include "platshellfile.h"
#include "platshelllink.h"

namespace plat {

namespace {

const char* const kSection = "InternetShortcut";
const char* const kUrlKey = "URL";

} // namespace

// SetURL and Save fail with EINVAL until this has succeeded once; calling it again clears the
// address.
int InternetShortcut::Create()
{
    if (ShellObjectsReady() != 0)
        return -1;
    created_ = true;
    url_.clear();
    return 0;
}

int InternetShortcut::SetURL(const char* url)
{
    if (!created_ || url == nullptr || *url == '\0') {
        errno = EINVAL;
        return -1;
    }
    // A line break in the address would end the URL line and start another in the saved file.
    // Bytes from 0x80 up pass, so UTF-8 is accepted; the cast keeps them from comparing as
    // negative where char is signed.
    for (const char* c = url; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) {
            errno = EINVAL;
            return -1;
        }
    }
    url_ = url;
    return 0;
}

int InternetShortcut::Save(const char16_t* fileName) const
{
    if (!created_ || url_.empty()) {
        errno = EINVAL;
        return -1;
    }
    return SaveShellFile(fileName, std::string("[") + kSection + "]\r\n" + kUrlKey + "=" + url_ + "\r\n");
}

int ReadInternetShortcut(const char* path, std::string& url)
{
    std::string text;
    if (LoadShellFile(path, text) != 0)
        return -1;
    // Save writes CR LF, so the carriage returns are dropped before parsing.
    std::string lines;
    for (char c : text)
        if (c != '\r')
            lines.push_back(c);
    IniFile ini;
    ini.Parse(lines);
    // Has separates a missing key, an error, from an empty value, which is returned as it is.
    if (!ini.Has(kSection, kUrlKey)) {
        errno = EINVAL;
        return -1;
    }
    url = ini.Get(kSection, kUrlKey);
    return 0;
}

} // namespace plat

// The C runtime's _splitpath and _makepath rules on Windows-form paths.
#include "platpath.h"

namespace plat {

// "C:\dir\a.tar.gz" splits into "C:", "\dir\", "a.tar" and ".gz"; the separators and the dot stay
// with their parts, so MakePath can rejoin them unchanged.
PathParts SplitPath(const char* path)
{
    PathParts p;
    if (!path)
        return p;
    if (path[0] && path[1] == ':') {
        p.drive.assign(path, 2);
        path += 2;
    }
    std::string rest(path);
    size_t sep = rest.find_last_of("\\/");
    size_t nameStart = 0;
    if (sep != std::string::npos) {
        p.dir = rest.substr(0, sep + 1);
        nameStart = sep + 1;
    }
    size_t dot = rest.rfind('.');
    // A dot before nameStart belongs to a directory: in "a.b\c" the dot is at 1 and the name
    // starts at 4, so there is no extension.
    if (dot != std::string::npos && dot >= nameStart) {
        p.name = rest.substr(nameStart, dot - nameStart);
        p.ext = rest.substr(dot);
    } else {
        p.name = rest.substr(nameStart);
    }
    return p;
}

// Adds a colon, separator or dot only where the part lacks it.
std::string MakePath(const PathParts& parts)
{
    std::string out;
    if (!parts.drive.empty()) {
        out += parts.drive[0];
        out += ':';
    }
    if (!parts.dir.empty()) {
        out += parts.dir;
        if (!IsSeparator(parts.dir.back()))
            out += '\\';
    }
    out += parts.name;
    if (!parts.ext.empty()) {
        if (parts.ext[0] != '.')
            out += '.';
        out += parts.ext;
    }
    return out;
}

} // namespace plat

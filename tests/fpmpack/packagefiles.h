// packagefiles.h - a package file taken apart as the package manager sees
// it: the header up to the line that starts with the root's closing tag,
// the payload after it.
#pragma once

#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "markuploader.h"
#include "markupnode.h"
#include "tarreader.h"
#include "tartesting.h"

// The offset of the payload: just after the line that starts with
// "</FPMHeader>" or "</FPMBundle>"; npos when no line does.
inline size_t PayloadOffset(const std::string& file)
{
    size_t line = 0;
    while (line < file.size()) {
        const size_t end = file.find('\n', line);
        if (file.compare(line, 12, "</FPMHeader>") == 0 || file.compare(line, 12, "</FPMBundle>") == 0)
            return end == std::string::npos ? file.size() : end + 1;
        if (end == std::string::npos)
            break;
        line = end + 1;
    }
    return std::string::npos;
}

// The header's tree and the loader's status.
struct LoadedHeader {
    int status = -1;
    std::unique_ptr<MarkupNode> root;
};

inline LoadedHeader LoadHeader(const std::string& file)
{
    LoadedHeader h;
    const size_t at = PayloadOffset(file);
    MarkupLoader loader;
    h.status = loader.Parse(file.substr(0, at).c_str(), -1);
    h.root.reset(loader.TakeRoot());
    return h;
}

inline std::string Text(const MarkupNode* node, const char* path)
{
    const MarkupNode* t = node != nullptr ? node->FindPath(path) : nullptr;
    return t != nullptr ? t->GetName() : "";
}

class PackageFileTest : public TarFileTest {
protected:
    // Walks the payload of a package file written to disk, through a
    // descriptor positioned at the payload as the package manager opens it.
    int WalkPayload(const std::string& file, std::vector<SeenEntry>& seen)
    {
        const size_t at = PayloadOffset(file);
        EXPECT_NE(at, std::string::npos);
        const std::string path = WriteRaw("walk.fpm", file);
        const int fd = ::open(machine_->Host(path).c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::lseek(fd, static_cast<off_t>(at), SEEK_SET), static_cast<off_t>(at));
        TarReader reader(fd);
        return WalkTar(reader, seen);
    }
};

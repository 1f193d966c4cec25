// A package file from outside: its header read with ReadHeader and every
// part of it asked for, then the payload behind it walked.
#include <unistd.h>

#include "ccstringcollection.h"
#include "fpmpackage.h"
#include "fpmreadheader.h"
#include "fpmrecords.h"
#include "fuzzentry.h"
#include "fuzzinput.h"
#include "fuzztarwalk.h"
#include "markupnode.h"
#include "platfile.h"
#include "tarreader.h"

namespace kvqfuzz {

namespace {

// The results are all dropped: the calls exist to run the accessors over whatever the parsed
// header held, so only a crash or abort shows here.
void AskEverything(const FPMPackage& package)
{
    CcStringCollection languages;
    package.GetName();
    package.GetVersion();
    package.GetFilename();
    package.GetDescription(&languages);
    package.GetPatchDescription(&languages);
    FPMDependencyList dependencies;
    package.GetDependencies(dependencies);
    FPMLanguageList languageList;
    package.GetLanguages(languageList);
    FPMDependencyList languageDependencies;
    package.GetLanguageDependencies(languageDependencies);
    CcStringCollection devices, predecessors, platforms, steps;
    package.GetDevices(devices);
    package.GetPredecessors(predecessors);
    package.GetPlatforms(platforms);
    FPMFileList files;
    package.GetFiles(files, 1);
    package.GetPreStart(steps);
    package.GetPostInstall(steps);
    package.GetPreRemove(steps);
    package.GetPostVerify(steps);
    package.GetFileSize();
    package.IsSelectable();
    package.IsLocalizable();
    package.IsBundle();
    package.IsPatch();
    package.IsRestartable();
}

} // namespace

// Three readers take turns on one descriptor and each may move its offset, so the calls and the
// rewinds between them must keep this order.
void ReadHeader(const uint8_t* data, size_t size)
{
    int fd = MemoryFd(data, size);
    const std::string first = ReadHeaderFirstName(fd);
    if (::lseek(fd, 0, SEEK_SET) != 0)
        Broken("rewind");
    const std::string root = ReadHeaderRootName(fd);
    // A header that loads starts with its root.
    if (!root.empty() && first != root)
        Broken("the first element is not the root");
    if (::lseek(fd, 0, SEEK_SET) != 0)
        Broken("rewind");
    // Parsing starts at offset 0 again and must leave the descriptor where the payload begins,
    // because the tar reader below continues from there.
    FPMPackage package(fd);
    if (!package.IsOk()) {
        plat::Close(fd);
        return;
    }
    // The descriptor stands just after the header's last line.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    // With a 500-byte input whose header ends at byte 120, at is 120 and data[119] must be a
    // newline. A header that fills the whole input, at equal to size, may lack that newline.
    if (at <= 0 || static_cast<size_t>(at) > size || (static_cast<size_t>(at) < size && data[at - 1] != '\n'))
        Broken("the descriptor is not after the header's last line");
    AskEverything(package);
    ::TarReader payload(fd);
    // The descriptor is closed here only while the reader has not opened; after that this function
    // leaves it alone.
    if (!payload.IsOk()) {
        plat::Close(fd);
        return;
    }
    WalkTar(payload);
}

} // namespace kvqfuzz

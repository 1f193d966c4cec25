// kvqfuzzseeds OUT SOURCE PACKAGE... - the seed corpora of the fuzz targets
// from real files: each package file as it stands (read_header), its header
// text (markup_loader), its gzip payload (gzip_layer), the tar inside that
// (tar_reader) and its step commands (split_command_line); a database of
// the good ones (database); the sample's install.ini and string files and
// the installer's fixtures (ini_reader, package_lists); hives as the
// registry writes them (regfile). Each goes to OUT/<target>/.
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ccstringcollection.h"
#include "fpmdatabase.h"
#include "fpmpackage.h"
#include "fpmreadheader.h"
#include "markupnode.h"
#include "platfile.h"
#include "platregfile.h"
#include "platregistry.h"
#include "platregtree.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The gzip stream inflated, as far as it goes.
std::string Gunzip(const std::string& gz)
{
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return std::string();
    std::string out;
    char buffer[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = static_cast<uInt>(gz.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return out;
}

void StepCommands(const FPMPackage& package, const fs::path& out, const std::string& stem)
{
    int n = 0;
    for (auto get : {&FPMPackage::GetPreStart, &FPMPackage::GetPostInstall, &FPMPackage::GetPreRemove,
                     &FPMPackage::GetPostVerify}) {
        CcStringCollection steps;
        if ((package.*get)(steps) != 0)
            continue;
        for (int32_t i = 0; i < steps.Count(); ++i)
            WriteAll(out / "split_command_line" / (stem + "-" + std::to_string(n++)), steps.GetAt(i));
    }
}

// The parts of one package file; true when its header reads.
bool SplitPackage(const fs::path& package, const fs::path& out, FPMDatabase& database)
{
    // The sample holds each package at two versions under one name.
    const std::string stem = package.parent_path().filename().string() + "-" + package.stem().string();
    const std::string bytes = ReadAll(package);
    WriteAll(out / "read_header" / (stem + ".fpm"), bytes);
    const int fd = plat::OpenHost(package.string(), plat::kOpenRead);
    if (fd < 0)
        return false;
    FPMPackage header(fd);
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    plat::Close(fd);
    if (!header.IsOk() || at <= 0)
        return false;
    WriteAll(out / "markup_loader" / (stem + ".xml"), bytes.substr(0, static_cast<size_t>(at)));
    const std::string payload = bytes.substr(static_cast<size_t>(at));
    WriteAll(out / "gzip_layer" / (stem + ".gz"), payload);
    WriteAll(out / "tar_reader" / (stem + ".tar"), Gunzip(payload));
    StepCommands(header, out, stem);
    return database.AddFromFile(package.c_str()) == 0;
}

void Hives(const fs::path& out)
{
    plat::RegNode root;
    plat::RegNode& key = root.AddSubkey("SOFTWARE").AddSubkey("KV Quorvane");
    key.SetValue("", plat::RegValue::String("default"));
    key.SetValue("InstallDir", plat::RegValue::String("C:\\Program Files\\KV Quorvane \"6.5\""));
    key.SetValue("Path", plat::RegValue::ExpandString("%SystemRoot%\\system32"));
    key.SetValue("PendingFileRenameOperations", plat::RegValue::MultiString({"\\??\\C:\\a", "", "x"}));
    key.SetValue("Port", plat::RegValue::Dword(8000));
    key.SetValue("Control", plat::RegValue::String("tab\there\nline"));
    key.SetValue("Blob", plat::RegValue{plat::RegType::Binary, std::string(40, '\x7f')});
    key.AddSubkey("Empty");
    WriteAll(out / "regfile" / "values.reg", plat::WriteRegFile(root, "HKEY_LOCAL_MACHINE"));

    const fs::path machine = out / "machine";
    if (plat::SeedRegistry(machine.string()) == 0) {
        for (const char* hive : {"HKLM.reg", "HKCU.reg"})
            WriteAll(out / "regfile" / hive, ReadAll(machine / "registry" / hive));
    }
}

void CopyFiles(const fs::path& from, const std::string& suffix, const fs::path& to)
{
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name.size() >= suffix.size()
            && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            WriteAll(to / name, ReadAll(e.path()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: kvqfuzzseeds OUT SOURCE PACKAGE...\n", stderr);
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path source = argv[2];
    fs::remove_all(out);
    // A machine of its own for what the package manager writes on the way.
    const fs::path machine = out / "machine";
    fs::create_directories(machine);
    ::setenv("KVQ_MACHINE", machine.c_str(), 1);

    FPMDatabase database(0);
    for (int i = 3; i < argc; ++i)
        SplitPackage(argv[i], out, database);
    fs::create_directories(out / "database");
    const int db = plat::OpenHost((out / "database" / "kvqfpm.db").string(),
                              plat::kOpenWrite | plat::kOpenCreate | plat::kOpenTruncate);
    if (db >= 0) {
        database.WriteToFd(db);
        plat::Close(db);
    }

    Hives(out);
    CopyFiles(source / "dist" / "sample", ".ini", out / "ini_reader");
    CopyFiles(source / "dist" / "sample", "_en.loc", out / "ini_reader");
    CopyFiles(source / "dist" / "sample", "_ja.loc", out / "ini_reader");
    CopyFiles(source / "tests" / "crossinstall" / "data", ".ini", out / "ini_reader");
    CopyFiles(source / "dist" / "sample", ".ini", out / "package_lists");
    CopyFiles(source / "tests" / "crossinstall" / "data", ".ini", out / "package_lists");
    fs::remove_all(machine);
    return 0;
}

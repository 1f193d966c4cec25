// outsidedir.h - OutsideDir, a fresh host directory outside every machine
// root, holding the given files, for tests that plant a link pointing out of
// the machine; removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

class OutsideDir {
public:
    using Files = std::vector<std::pair<std::string, std::string>>;

    explicit OutsideDir(const Files& files = {})
    {
        char name[] = "/tmp/kvq-outside.XXXXXX";
        if (::mkdtemp(name) == nullptr)
            return;
        path_ = name;
        for (const auto& f : files)
            std::ofstream(path_ + "/" + f.first, std::ios::binary) << f.second;
    }
    ~OutsideDir()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    OutsideDir(const OutsideDir&) = delete;
    OutsideDir& operator=(const OutsideDir&) = delete;

    bool Ok() const { return !path_.empty(); }
    // Host calls: the program's own cannot name a place outside the machine.
    bool Put(const std::string& name, const std::string& bytes) const
    {
        return static_cast<bool>(std::ofstream(path_ + "/" + name, std::ios::binary) << bytes);
    }
    bool MakeDir(const std::string& name) const { return ::mkdir((path_ + "/" + name).c_str(), 0755) == 0; }
    // A link at the host path linkHost (inside a machine) pointing here.
    bool LinkFrom(const std::string& linkHost, const std::string& name = std::string()) const
    {
        return ::symlink((name.empty() ? path_ : path_ + "/" + name).c_str(), linkHost.c_str()) == 0;
    }
    // The host path.
    const std::string& Path() const { return path_; }

    // Every entry below it, with its kind, mode and a file's bytes.
    std::string Listing() const
    {
        std::string out;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
            out += e.path().string() + (e.is_symlink() ? " link" : e.is_directory() ? " dir " : " ");
            out += std::to_string(static_cast<unsigned>(e.symlink_status(ec).permissions())) + " ";
            if (e.is_regular_file() && !e.is_symlink()) {
                std::ifstream in(e.path(), std::ios::binary);
                out.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            out += "\n";
        }
        return out;
    }

private:
    std::string path_;
};

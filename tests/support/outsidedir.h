// outsidedir.h - OutsideDir, a fresh host directory outside every machine
// root, holding the given files, for tests that plant a link pointing out of
// the machine; removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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
    // The host path.
    const std::string& Path() const { return path_; }

    // Every entry below it, with its kind and a file's bytes.
    std::string Listing() const
    {
        std::string out;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
            out += e.path().string() + (e.is_symlink() ? " link" : e.is_directory() ? " dir " : " ");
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

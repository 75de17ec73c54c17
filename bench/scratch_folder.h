#pragma once
// A folder of a benchmark run's own for the files it makes; the files named
// through it and the folder go with it.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vst_bench {

class Scratch {
public:
    explicit Scratch(const std::string& program)
    {
        std::string folder = "/tmp/" + program + ".XXXXXX";
        if (mkdtemp(folder.data()))
            folder_ = folder;
    }
    ~Scratch()
    {
        for (const std::string& path : made_)
            std::remove(path.c_str());
        if (!folder_.empty())
            rmdir(folder_.c_str());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    bool made() const { return !folder_.empty(); }
    const std::string& folder() const { return folder_; }
    std::string path(const std::string& name)
    {
        made_.push_back(folder_ + "/" + name);
        return made_.back();
    }

private:
    std::string folder_;
    std::vector<std::string> made_;
};

} // namespace vst_bench

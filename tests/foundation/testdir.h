// A fresh directory for file tests, on drive C: of a fresh machine, removed
// with the machine.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platfile.h"
#include "tempmachine.h"

class TestDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine_ = std::make_unique<TempMachine>();
        ASSERT_TRUE(machine_->Ok());
        ASSERT_EQ(plat::MakeDir(dir_.c_str()), 0);
    }
    void TearDown() override { machine_.reset(); }
    // The Windows-form path of a name in the directory.
    std::string Path(const std::string& name) const { return dir_ + "\\" + name; }
    // Its host path, for what the test itself does on the host.
    std::string HostPath(const std::string& name) const { return machine_->Host(Path(name)); }

    std::unique_ptr<TempMachine> machine_;
    std::string dir_ = "C:\\kvqtest";
};

// A fresh simulated PC and an empty temporary folder as drive C: for each
// test, with helpers to put files there and read them back byte for byte.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <strings.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sim/sim_pc.h"

class sim_fixture : public ::testing::Test {
protected:
    std::string folder;

    void SetUp() override {
        sim_reset();
        char pattern[] = "/tmp/sim-test-XXXXXX";
        folder = mkdtemp(pattern);
        sim_set_folder(folder);
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder, ignored);
    }

    // The host path of a file of the folder, its name matched without
    // regard to case as DOS would (the name as given when there is none).
    std::string host_file(const std::string& name) const {
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (strcasecmp(e.path().filename().c_str(), name.c_str()) == 0) return e.path().string();
        return folder + "/" + name;
    }

    void put_file(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }

    bool has_file(const std::string& name) const {
        return std::filesystem::exists(host_file(name));
    }

    std::string file_bytes(const std::string& name) const {
        std::ifstream in(host_file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

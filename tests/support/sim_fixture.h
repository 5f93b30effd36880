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
        // No script outlives its test.
        sim_set_idle_hook(nullptr);
        std::error_code ignored;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder, ignored);
    }

    // The host path of a file of the folder by its DOS path (from the root
    // of drive C, "C:" optional, \ or / between the parts), each part
    // matched without regard to case as DOS would (as given when there is
    // none).
    std::string host_file(const std::string& dos_name) const {
        std::string path = folder;
        std::string rest = dos_name;
        if (rest.size() >= 2 && (rest[0] == 'C' || rest[0] == 'c') && rest[1] == ':') rest = rest.substr(2);
        for (char& c : rest)
            if (c == '\\') c = '/';
        std::stringstream parts(rest);
        std::string part;
        while (std::getline(parts, part, '/')) {
            if (part.empty()) continue;
            std::string found = part;
            std::error_code none;
            for (const auto& e : std::filesystem::directory_iterator(path, none))
                if (strcasecmp(e.path().filename().c_str(), part.c_str()) == 0)
                    found = e.path().filename().string();
            path += "/" + found;
        }
        return path;
    }

    void write_file(const std::string& dos_name, const std::string& bytes) const {
        std::ofstream(host_file(dos_name), std::ios::binary) << bytes;
    }

    void make_dir(const std::string& dos_path) const {
        std::filesystem::create_directories(host_file(dos_path));
    }

    bool has_file(const std::string& dos_name) const {
        return std::filesystem::exists(host_file(dos_name));
    }

    std::string file_bytes(const std::string& name) const {
        std::ifstream in(host_file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The bytes, or "<missing>" when there is no such file.
    std::string read_file(const std::string& name) const {
        return has_file(name) ? file_bytes(name) : "<missing>";
    }
};

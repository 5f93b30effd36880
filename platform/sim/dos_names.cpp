// DOS path names over the host folder.
#include "platform/sim/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string.h>

namespace sim {

extern std::string folder;

namespace {

bool dos_char_ok(unsigned char c, bool wildcard) {
    if (c < 0x21) return false;
    if (wildcard && (c == '*' || c == '?')) return true;
    return strchr("\"*+,/:;<=>?[\\]|", c) == nullptr;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }

// Cuts "NAME.EXTENSION" to 8.3; false when it cannot be a DOS name.
bool cut_8_3(const std::string& in, bool wildcard, std::string* out) {
    if (in == "." || in == "..") {
        *out = in;
        return true;
    }
    size_t dot = in.find('.');
    std::string name = in.substr(0, dot), ext = dot == std::string::npos ? "" : in.substr(dot + 1);
    if (name.empty() || ext.find('.') != std::string::npos) return false;
    for (char c : name + ext)
        if (!dos_char_ok((unsigned char)c, wildcard)) return false;
    name = name.substr(0, 8);
    ext = ext.substr(0, 3);
    std::string r;
    for (char c : name) r += upper(c);
    if (!ext.empty()) {
        r += '.';
        for (char c : ext) r += upper(c);
    }
    *out = r;
    return true;
}

}  // namespace

bool split_dos_path(const std::string& dos_name, std::vector<std::string>* parts) {
    std::string s = dos_name;
    if (s.size() >= 2 && s[1] == ':') {
        if (upper(s[0]) != 'C') return false;
        s = s.substr(2);
    }
    parts->clear();
    std::string component;
    bool wildcard_ok = true;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '\\' || s[i] == '/') {
            if (!component.empty()) {
                std::string cut;
                if (!cut_8_3(component, wildcard_ok, &cut)) return false;
                if (cut == "..") {
                    if (!parts->empty()) parts->pop_back();
                } else if (cut != ".") {
                    parts->push_back(cut);
                }
            }
            component.clear();
        } else {
            component += s[i];
        }
    }
    return !parts->empty();
}

std::string dos_form_of_host_name(const std::string& host_name) {
    std::string cut;
    if (host_name.empty() || host_name[0] == '.') return "";
    size_t dot = host_name.find('.');
    std::string name = host_name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : host_name.substr(dot + 1);
    if (name.size() > 8 || ext.size() > 3) return "";
    if (!cut_8_3(host_name, false, &cut)) return "";
    return cut;
}

bool host_path(const std::vector<std::string>& parts, std::string* path, bool* exists) {
    std::string dir = folder.empty() ? "." : folder;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string found;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                if (dos_form_of_host_name(e->d_name) == parts[i]) {
                    if (found.empty() || strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
                }
            }
            closedir(d);
        } else {
            return false;
        }
        bool last = i + 1 == parts.size();
        if (found.empty()) {
            if (!last) return false;
            std::string lower;
            for (char c : parts[i]) lower += (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c;
            *path = dir + "/" + lower;
            *exists = false;
            return true;
        }
        dir += "/" + found;
    }
    *path = dir;
    *exists = true;
    return true;
}

std::string fcb_form(const std::string& n) {
    std::string r(11, ' ');
    size_t dot = n.find('.');
    std::string name = n.substr(0, dot), ext = dot == std::string::npos ? "" : n.substr(dot + 1);
    if (n == "." || n == "..") {
        name = n;
        ext = "";
    }
    for (size_t i = 0, j = 0; i < name.size() && j < 8; ++i) {
        if (name[i] == '*') {
            while (j < 8) r[j++] = '?';
        } else {
            r[j++] = name[i];
        }
    }
    for (size_t i = 0, j = 8; i < ext.size() && j < 11; ++i) {
        if (ext[i] == '*') {
            while (j < 11) r[j++] = '?';
        } else {
            r[j++] = ext[i];
        }
    }
    return r;
}

bool fcb_match(const std::string& pattern11, const std::string& name11) {
    for (int i = 0; i < 11; ++i)
        if (pattern11[i] != '?' && pattern11[i] != name11[i]) return false;
    return true;
}

}  // namespace sim

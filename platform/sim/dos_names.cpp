// DOS path names over the host folder.
#include "platform/sim/dos_names.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string.h>

#include <algorithm>
#include <map>
#include <set>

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

// Short names given so far: host directory, then host name.
std::map<std::string, std::map<std::string, std::string>> short_names;

// What goes into a short name of a character of a long one: DOS's own
// characters in upper case, '_' for the rest (bytes of UTF-8 included).
char short_name_char(unsigned char c) {
    if (c >= 0x80 || !dos_char_ok(c, false)) return '_';
    return upper((char)c);
}

std::string short_name(const std::string& long_name, int number) {
    size_t last_dot = long_name.rfind('.');
    if (last_dot == 0) last_dot = std::string::npos;
    std::string name, ext;
    for (size_t i = 0; i < long_name.size(); ++i) {
        unsigned char c = (unsigned char)long_name[i];
        if (c == ' ' || (c == '.' && i != last_dot)) continue;
        if (last_dot != std::string::npos && i > last_dot) {
            if (ext.size() < 3) ext += short_name_char(c);
        } else if (i != last_dot) {
            name += short_name_char(c);
        }
    }
    if (name.empty()) name = "_";
    std::string tail = "~" + std::to_string(number);
    std::string alias = name.substr(0, 8 - tail.size()) + tail;
    return ext.empty() ? alias : alias + "." + ext;
}

// Whether a symbolic link leads into the folder of drive C:.
bool link_stays_inside(const std::string& path) {
    char target[PATH_MAX], root[PATH_MAX];
    if (!realpath(path.c_str(), target)) return false;
    if (!realpath(folder.empty() ? "." : folder.c_str(), root)) return false;
    size_t n = strlen(root);
    return strncmp(target, root, n) == 0 && (target[n] == '/' || target[n] == 0);
}

}  // namespace

void reset_short_names() {
    short_names.clear();
    current_directory.clear();
}

std::vector<dos_entry> dos_entries(const std::string& host_dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(host_dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::string path = host_dir + "/" + e->d_name;
            struct stat st;
            if (lstat(path.c_str(), &st) != 0) continue;
            if (S_ISLNK(st.st_mode) && !link_stays_inside(path)) continue;
            names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::set<std::string> present(names.begin(), names.end());
    std::map<std::string, std::string>& given = short_names[host_dir];
    // A name given to an entry that has gone is free again if it was the
    // entry's own 8.3 name; a ~N name is never given to another.
    for (auto it = given.begin(); it != given.end();) {
        if (!present.count(it->first) && it->second == dos_form_of_host_name(it->first))
            it = given.erase(it);
        else
            ++it;
    }
    std::set<std::string> taken, wanted;
    for (const auto& known : given) taken.insert(known.second);
    // New entries: the first (in host-name order) of those whose names
    // are the same in upper case keeps it; the others get ~N names, as do
    // the names that are not 8.3 names in ASCII.
    for (const std::string& name : names) {
        std::string form = dos_form_of_host_name(name);
        if (form.empty()) continue;
        wanted.insert(form);
        if (given.count(name) || taken.count(form)) continue;
        given.emplace(name, form);
        taken.insert(form);
    }
    std::vector<dos_entry> entries;
    for (const std::string& name : names) {
        auto known = given.find(name);
        if (known == given.end()) {
            std::string alias;
            for (int number = 1; number < 1000000; ++number) {
                alias = short_name(name, number);
                if (!taken.count(alias) && !wanted.count(alias)) break;
            }
            taken.insert(alias);
            known = given.emplace(name, alias).first;
        }
        entries.push_back({name, known->second});
    }
    return entries;
}

std::vector<std::string> current_directory;

bool split_dos_path(const std::string& dos_name, std::vector<std::string>* parts) {
    std::string s = dos_name;
    if (s.size() >= 2 && s[1] == ':') {
        if (upper(s[0]) != 'C') return false;
        s = s.substr(2);
    }
    parts->clear();
    // A name that does not start at the root starts in the current directory.
    if (s.empty() || (s[0] != '\\' && s[0] != '/')) *parts = current_directory;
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
    // Bytes above 7Fh (UTF-8 on the host) would show as code page 437
    // glyphs that no DOS name typed at the keyboard matches.
    for (char c : host_name)
        if ((unsigned char)c >= 0x80) return "";
    if (!cut_8_3(host_name, false, &cut)) return "";
    return cut;
}

bool host_path(const std::vector<std::string>& parts, std::string* path, bool* exists) {
    std::string dir = folder.empty() ? "." : folder;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string found;
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        for (const dos_entry& entry : dos_entries(dir))
            if (entry.dos_name == parts[i]) found = entry.host_name;
        bool last = i + 1 == parts.size();
        if (found.empty()) {
            if (!last) return false;
            // A new file's host name: in lower case, or in upper case when
            // an entry shown under another DOS name (or not shown at all)
            // has the lower-case one; never an existing entry's.
            std::string lower;
            for (char c : parts[i]) lower += (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c;
            for (const std::string& name : {lower, parts[i]}) {
                struct stat entry;
                if (lstat((dir + "/" + name).c_str(), &entry) == 0) continue;
                *path = dir + "/" + name;
                *exists = false;
                return true;
            }
            return false;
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

// A parameterised case's description as a GoogleTest name: letters and
// digits kept, every run of anything else one underscore.
#pragma once
#include <ctype.h>

#include <string>

inline std::string case_name(const std::string& description) {
    std::string name;
    for (char c : description) {
        if (isalnum((unsigned char)c)) name += c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "_" : name;
}

// For INSTANTIATE_TEST_SUITE_P over cases with a `what`.
struct name_from_what {
    template <class info_type>
    std::string operator()(const info_type& info) const {
        return case_name(info.param.what);
    }
};

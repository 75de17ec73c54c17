#pragma once
// What a shell command prints on its standard output, for tests that ask
// another program (python3, sox, jack_lsp) what it reads.

#include <cstdio>
#include <string>

inline std::string commandOutput(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

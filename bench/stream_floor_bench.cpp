// The floor of the replay's outputs: the same bytes, read beforehand, written
// through one output file each, the way the tool writes them (a staging file,
// its bytes checked, synced and renamed over the output).
//
//   stream_floor_bench SOURCE DESTINATION [SOURCE DESTINATION ...]
//
// Prints the seconds the writing took, from the first open to the last commit.
#include "exitstatus.h"
#include "outputfile.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::cerr << "usage: stream_floor_bench SOURCE DESTINATION [SOURCE DESTINATION ...]\n";
        return 2;
    }
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<TOutputFile>> outputs;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << argv[i] << ": cannot be read\n";
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
        outputs.push_back(std::make_unique<TOutputFile>(argv[i + 1]));
    }
    try {
        const auto started = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            outputs[i]->open();
            outputs[i]->stream().write(texts[i].data(), static_cast<std::streamsize>(texts[i].size()));
        }
        for (const auto& output : outputs)
            output->finishStaging();
        for (const auto& output : outputs)
            output->commit();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        std::printf("%.6f\n", took.count());
    } catch (const TReplayFailure& failure) {
        std::cerr << failure.what() << '\n';
        return 1;
    }
    return 0;
}

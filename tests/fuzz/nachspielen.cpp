// Replays stored inputs through a fuzz target without libFuzzer, so every
// build (also GCC's and the sanitizer build) runs the seed corpus as an
// ordinary test. Arguments are files or folders of files.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse);
// Optional set-up of a target, called once before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

int _spiele(const std::filesystem::path& datei) {
    std::ifstream ein(datei, std::ios::binary);
    if (!ein) {
        std::fprintf(stderr, "Kann %s nicht lesen\n", datei.c_str());
        return 1;
    }
    const std::vector<char> inhalt{std::istreambuf_iterator<char>(ein), {}};
    // A copy of exactly the input's size, so ASan sees reads beyond its end.
    std::vector<std::uint8_t> puffer(inhalt.begin(), inhalt.end());
    LLVMFuzzerTestOneInput(puffer.data(), puffer.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int fehler = 0;
    int anzahl = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path pfad(argv[i]);
        if (std::filesystem::is_directory(pfad)) {
            std::vector<std::filesystem::path> dateien;
            for (const auto& eintrag : std::filesystem::directory_iterator(pfad)) {
                if (eintrag.is_regular_file())
                    dateien.push_back(eintrag.path());
            }
            std::sort(dateien.begin(), dateien.end());
            for (const auto& datei : dateien) {
                fehler += _spiele(datei);
                ++anzahl;
            }
        } else {
            fehler += _spiele(pfad);
            ++anzahl;
        }
    }
    std::printf("%d Eingaben nachgespielt\n", anzahl);
    return fehler == 0 && anzahl > 0 ? 0 : 1;
}

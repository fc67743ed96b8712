// The tag map of the PLC tag client: the holding registers that hold each tag of the PLC, read
// from a small text file (its format is described in wtclient.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Longest text tag: the characters a TValorOPC carries besides its closing NUL.
constexpr int ComprimentoMaximoTexto = 255;
// Most integer tags a run "BASE[a..b]" reads: their values, up to five digits each and a comma
// between two, fit the characters of a text tag.
constexpr int MaximoTagsSequencia = 42;

// One tag of the map: an integer in the holding register REGISTRO, or a text of COMPRIMENTO
// characters in the consecutive registers from REGISTRO on; or a run of integer tags read
// together, one register each in SEQUENCIA (REGISTRO is then the first of them).
struct TagMapa {
    std::string nome;
    std::uint16_t registro = 0;
    bool texto = false;
    int comprimento = 0;
    std::vector<std::uint16_t> sequencia;
};

// Registers the tag takes: one for an integer, half its length rounded up for a text, one a tag
// for a run.
int RegistrosDaTag(const TagMapa& tag);

// Reads the map at CAMINHO into TAGS, in the order of the file. False, with ERRO naming the file
// and the line, when the file cannot be read, a line is not understood, a register falls outside
// 0 to 65535 or a name is given twice.
bool LerMapaTags(const std::string& caminho, std::vector<TagMapa>& tags, std::string& erro);

// The tag called NOME in TAGS (names compared without regard to case); for a "BASE[i]" that TAGS
// does not name, the integer tag at BASE's register plus i; for a "BASE[a..b]" that TAGS does not
// name (a <= b, at most MaximoTagsSequencia tags), the run of the integer tags BASE[a] to BASE[b]
// as this function finds each; nothing when it is none of these.
std::optional<TagMapa> ProcurarTag(const std::vector<TagMapa>& tags, std::string_view nome);

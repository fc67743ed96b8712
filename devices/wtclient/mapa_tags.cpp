/*
 * Reads a text map that ties tag names to register numbers, then resolves names against it.
 * LerMapaTags takes the file line by line, hands each line without its comment to LerLinha and
 * appends the tag unless its name is already there. ProcurarTag answers from that vector: a listed
 * name first, then one element computed from its base, then a run, which ProcurarSequencia builds
 * by calling ProcurarTag for each index. Nothing is kept between calls; the caller owns the
 * vector.
 */
#include "mapa_tags.h"

#include <charconv>
#include <fstream>

namespace {

// Also the bound that keeps the casts to 16 bits from wrapping.
constexpr int UltimoRegistro = 65535;

// The result is a view into the caller's text, valid only while that text lives. Carriage return
// counts as blank, so lines ending in CR LF read the same.
std::string_view Aparar(std::string_view texto)
{
    const auto branco = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!texto.empty() && branco(texto.front()))
        texto.remove_prefix(1);
    while (!texto.empty() && branco(texto.back()))
        texto.remove_suffix(1);
    return texto;
}

// Letters compared in ASCII only, so the result does not depend on the process locale.
bool MesmoNome(std::string_view a, std::string_view b)
{
    const auto minuscula = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (minuscula(a[i]) != minuscula(b[i]))
            return false;
    return true;
}

// TEXTO as a whole number of decimal digits only, from 0 to MAXIMO.
bool LerNatural(std::string_view texto, int maximo, int& valor)
{
    // from_chars accepts a minus sign, so without this test "-0" would pass as 0.
    if (texto.empty() || texto.front() < '0' || texto.front() > '9')
        return false;
    long long lido = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), lido);
    // Trailing characters ("12a") and overflow are both refused, and VALOR then keeps its previous
    // value.
    if (erro != std::errc() || fim != texto.data() + texto.size() || lido > maximo)
        return false;
    valor = static_cast<int>(lido);
    return true;
}

// The pointer is into TAGS and is lost when the vector changes.
const TagMapa* TagDoNome(const std::vector<TagMapa>& tags, std::string_view nome)
{
    for (const TagMapa& tag : tags)
        if (MesmoNome(tag.nome, nome))
            return &tag;
    return nullptr;
}

// The tag of one line of the map without its comment; an empty text in ERRO when it is read.
TagMapa LerLinha(std::string_view linha, std::string& erro)
{
    TagMapa tag;
    const std::size_t igual = linha.find('=');
    if (igual == std::string_view::npos) {
        erro = "falta \"=\" entre o nome e o registro";
        return tag;
    }
    tag.nome = Aparar(linha.substr(0, igual));
    if (tag.nome.empty()) {
        erro = "falta o nome da tag";
        return tag;
    }
    std::vector<std::string_view> campos;
    std::string_view resto = linha.substr(igual + 1);
    // Empty fields are kept, so "10,,5" gives three, and CAMPOS has at least one entry even when
    // nothing follows the "=".
    for (std::size_t virgula; (virgula = resto.find(',')) != std::string_view::npos; resto.remove_prefix(virgula + 1))
        campos.push_back(Aparar(resto.substr(0, virgula)));
    campos.push_back(Aparar(resto));

    int registro = 0;
    if (!LerNatural(campos[0], UltimoRegistro, registro)) {
        erro = "registro \"" + std::string(campos[0]) + "\" não é um número de 0 a 65535";
        return tag;
    }
    tag.registro = static_cast<std::uint16_t>(registro);
    if (campos.size() == 1)
        return tag;
    if (campos.size() != 3 || !MesmoNome(campos[1], "texto")) {
        erro = "esperado \"NOME = REGISTRO\" ou \"NOME = REGISTRO, texto, COMPRIMENTO\"";
        return tag;
    }
    tag.texto = true;
    if (!LerNatural(campos[2], ComprimentoMaximoTexto, tag.comprimento) || tag.comprimento == 0) {
        erro = "comprimento \"" + std::string(campos[2]) + "\" não é um número de 1 a 255";
        return tag;
    }
    // TEXTO and COMPRIMENTO must be set by now, since RegistrosDaTag reads them. At register 65530
    // a length of 12 takes 6 registers and ends exactly at 65535; 13 takes 7 and is refused.
    if (registro + RegistrosDaTag(tag) - 1 > UltimoRegistro)
        erro = "o texto passa do registro 65535";
    return tag;
}

// The run NOME, "BASE[PRIMEIRO..ULTIMO]": each of BASE[PRIMEIRO] to BASE[ULTIMO] an integer tag.
std::optional<TagMapa> ProcurarSequencia(const std::vector<TagMapa>& tags, std::string_view nome,
                                         std::string_view base, std::string_view indices)
{
    // The caller has already found ".." in INDICES; the second substr relies on it.
    const std::size_t pontos = indices.find("..");
    int primeiro = 0;
    int ultimo = 0;
    if (!LerNatural(indices.substr(0, pontos), UltimoRegistro, primeiro)
        || !LerNatural(indices.substr(pontos + 2), UltimoRegistro, ultimo) || ultimo < primeiro
        || ultimo - primeiro >= MaximoTagsSequencia)
        return std::nullopt;
    TagMapa sequencia;
    sequencia.nome = std::string(nome);
    for (int indice = primeiro; indice <= ultimo; ++indice) {
        // Going through ProcurarTag lets an element listed under its own name replace the computed
        // one, so the registers need not be consecutive. One missing or text element refuses the
        // whole run.
        const std::optional<TagMapa> tag = ProcurarTag(tags, std::string(base) + "[" + std::to_string(indice) + "]");
        if (!tag || tag->texto || !tag->sequencia.empty())
            return std::nullopt;
        sequencia.sequencia.push_back(tag->registro);
    }
    sequencia.registro = sequencia.sequencia.front();
    return sequencia;
}

} // namespace

int RegistrosDaTag(const TagMapa& tag)
{
    if (!tag.sequencia.empty())
        return static_cast<int>(tag.sequencia.size());
    // Two characters share a register and an odd length rounds up: 5 characters take 3 registers.
    return tag.texto ? (tag.comprimento + 1) / 2 : 1;
}

// All or nothing: on failure TAGS is left empty and ERRO says why.
bool LerMapaTags(const std::string& caminho, std::vector<TagMapa>& tags, std::string& erro)
{
    tags.clear();
    std::ifstream arquivo(caminho);
    if (!arquivo) {
        erro = "mapa de tags " + caminho + " não pôde ser lido";
        return false;
    }
    std::string linha;
    for (int numero = 1; std::getline(arquivo, linha); ++numero) {
        const std::string_view conteudo = Aparar(std::string_view(linha).substr(0, linha.find('#')));
        if (conteudo.empty())
            continue;
        std::string problema;
        TagMapa tag = LerLinha(conteudo, problema);
        // Names differing only in case count as duplicates, because lookups could never reach the
        // second.
        if (problema.empty() && TagDoNome(tags, tag.nome))
            problema = "a tag \"" + tag.nome + "\" já foi dada";
        if (!problema.empty()) {
            erro = "mapa de tags " + caminho + ", linha " + std::to_string(numero) + ": " + problema;
            tags.clear();
            return false;
        }
        tags.push_back(std::move(tag));
    }
    // getline stops alike at the end of the file and on a read error; without this test a partly
    // read map would be accepted.
    if (arquivo.bad()) {
        erro = "mapa de tags " + caminho + " não pôde ser lido até o fim";
        tags.clear();
        return false;
    }
    return true;
}

std::optional<TagMapa> ProcurarTag(const std::vector<TagMapa>& tags, std::string_view nome)
{
    if (const TagMapa* tag = TagDoNome(tags, nome))
        return *tag;
    const std::size_t abre = nome.rfind('[');
    // At least one character is required between the brackets, so "X[]" is not found.
    if (abre == std::string_view::npos || nome.size() < abre + 3 || nome.back() != ']')
        return std::nullopt;
    const std::string_view base = nome.substr(0, abre);
    const std::string_view indices = nome.substr(abre + 1, nome.size() - abre - 2);
    if (indices.find("..") != std::string_view::npos)
        return ProcurarSequencia(tags, nome, base, indices);
    const TagMapa* tagBase = TagDoNome(tags, base);
    int indice = 0;
    // With the base at register 100, index 3 gives 103; a sum above 65535 is not found.
    if (!tagBase || !LerNatural(indices, UltimoRegistro, indice) || tagBase->registro + indice > UltimoRegistro)
        return std::nullopt;
    TagMapa tag;
    tag.nome = std::string(nome);
    tag.registro = static_cast<std::uint16_t>(tagBase->registro + indice);
    return tag;
}

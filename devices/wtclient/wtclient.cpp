// The PLC tag client library: a table of connections to PLCs' Modbus TCP servers, each with its
// tag map and the groups and items registered on it, and the reads and writes of those items as
// holding registers. Texts travel as bytes, unchanged: the station hands over Latin-1 texts.
// The eleven functions are the library's only exports: the rest is built hidden, so none of its
// names can clash with those of the program that loads it.
#pragma GCC visibility push(default)
#include "wtclient.h"
#pragma GCC visibility pop

#include "mapa_tags.h"

#include <dlfcn.h>
#include <modbus.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Longest wait for the PLC's answer to a request, and for a TCP connection to be accepted.
constexpr std::uint32_t EsperaRespostaUs = 500000;
constexpr const char* PortaModbusPadrao = "502";

// Results of ReadOPCItem and WriteOPCItem.
enum : std::int32_t {
    ResultadoOk = 0,
    ResultadoItemDesconhecido = 1, // connection, group or item handle not registered
    ResultadoValorInvalido = 2,    // a value the tag cannot hold; nothing was sent
    ResultadoFalhaComunicacao = 3, // the PLC did not answer or refused the request
};

// Windows file times count 100 ns units from 1601-01-01 UTC; OLE dates count days from
// 1899-12-30, which is 25569 days before 1970-01-01.
constexpr std::int64_t UnidadesPorSegundo = 10000000;
constexpr std::int64_t SegundosDe1601A1970 = 11644473600;
constexpr double DiasDe1899A1970 = 25569.0;
constexpr double SegundosPorDia = 86400.0;

// Frees a libmodbus context, closing its socket first.
struct ContextoModbusLiberado {
    void operator()(modbus_t* contexto) const
    {
        modbus_close(contexto);
        modbus_free(contexto);
    }
};

// An item handle's group and the tag it reads and writes.
struct ItemRegistrado {
    std::int32_t grupo = 0;
    TagMapa tag;
};

// One ConnectOPC: the PLC's context (its socket open while CONECTADO), the map read at connection
// and the groups and items registered since.
struct Conexao {
    std::unique_ptr<modbus_t, ContextoModbusLiberado> contexto;
    bool conectado = false;
    std::vector<TagMapa> tags;
    std::set<std::int32_t> grupos;
    std::map<std::int32_t, ItemRegistrado> itens;
    std::int32_t proximoGrupo = 1;
    std::int32_t proximoItem = 1;
};

// Every call holds the lock for its whole run, Modbus requests included: the station never calls
// from two threads at once, and when it does the calls simply wait for each other.
std::mutex TravaConexoes;
std::map<std::int32_t, Conexao> Conexoes;
std::int32_t ProximaConexao = 1;

void Avisar(const std::string& texto)
{
    std::fprintf(stderr, "wtclient: %s\n", texto.c_str());
}

std::string_view Aparar(std::string_view texto)
{
    while (!texto.empty() && (texto.front() == ' ' || texto.front() == '\t'))
        texto.remove_prefix(1);
    while (!texto.empty() && (texto.back() == ' ' || texto.back() == '\t'))
        texto.remove_suffix(1);
    return texto;
}

// TEXTO as a whole number from 0 to 65535, blanks around it allowed.
bool LerValorRegistro(std::string_view texto, std::uint16_t& valor)
{
    texto = Aparar(texto);
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return !texto.empty() && erro == std::errc() && fim == texto.data() + texto.size();
}

// HOST and PORTA of SERVIDOR: "HOST:PORT", "HOST" (port 502), "[IPv6]:PORT", or a bare IPv6
// address. False when there is no host or the port is not a number from 1 to 65535.
bool LerServidor(std::string_view servidor, std::string& host, std::string& porta)
{
    servidor = Aparar(servidor);
    std::string_view nomeHost = servidor;
    std::optional<std::string_view> textoPorta;
    if (servidor.starts_with('[')) {
        const std::size_t fecha = servidor.find(']');
        if (fecha == std::string_view::npos)
            return false;
        nomeHost = servidor.substr(1, fecha - 1);
        if (const std::string_view resto = servidor.substr(fecha + 1); !resto.empty()) {
            if (!resto.starts_with(':'))
                return false;
            textoPorta = resto.substr(1);
        }
    } else if (const std::size_t doisPontos = servidor.find(':');
               doisPontos != std::string_view::npos && servidor.find(':', doisPontos + 1) == std::string_view::npos) {
        nomeHost = servidor.substr(0, doisPontos);
        textoPorta = servidor.substr(doisPontos + 1);
    }
    std::uint16_t numeroPorta = 0;
    if (nomeHost.empty() || (textoPorta && (!LerValorRegistro(*textoPorta, numeroPorta) || numeroPorta == 0)))
        return false;
    host = nomeHost;
    porta = textoPorta ? std::to_string(numeroPorta) : PortaModbusPadrao;
    return true;
}

// The tag map: the file named by WTCLIENT_MAPA_TAGS, else wtclient.tags in this library's folder.
std::string CaminhoMapaTags()
{
    if (const char* caminho = std::getenv("WTCLIENT_MAPA_TAGS"); caminho && *caminho)
        return caminho;
    // An address of this library that no other loaded copy can stand in for, unlike an export.
    Dl_info biblioteca{};
    if (dladdr(reinterpret_cast<void*>(&CaminhoMapaTags), &biblioteca) && biblioteca.dli_fname)
        return (std::filesystem::path(biblioteca.dli_fname).parent_path() / "wtclient.tags").string();
    return "wtclient.tags";
}

// Opens the socket of CONEXAO when it is closed; false when the PLC cannot be reached.
bool Conectar(Conexao& conexao)
{
    if (conexao.conectado)
        return true;
    if (modbus_connect(conexao.contexto.get()) == -1)
        return false;
    conexao.conectado = true;
    return true;
}

// Closes the socket after a failed request, so the next call connects again: a PLC restarted or a
// cable plugged back in is found without the station doing anything, and a late answer to a
// request that timed out is never taken for the answer to the next one.
bool Falhou(Conexao& conexao)
{
    modbus_close(conexao.contexto.get());
    conexao.conectado = false;
    return false;
}

bool LerRegistros(Conexao& conexao, int registro, int quantidade, std::uint16_t* destino)
{
    if (!Conectar(conexao))
        return false;
    for (int lidos = 0; lidos < quantidade;) {
        const int pedido = std::min(quantidade - lidos, MODBUS_MAX_READ_REGISTERS);
        if (modbus_read_registers(conexao.contexto.get(), registro + lidos, pedido, destino + lidos) != pedido)
            return Falhou(conexao);
        lidos += pedido;
    }
    return true;
}

bool EscreverRegistros(Conexao& conexao, int registro, const std::vector<std::uint16_t>& valores)
{
    if (!Conectar(conexao))
        return false;
    const int quantidade = static_cast<int>(valores.size());
    for (int escritos = 0; escritos < quantidade;) {
        const int pedido = std::min(quantidade - escritos, MODBUS_MAX_WRITE_REGISTERS);
        if (modbus_write_registers(conexao.contexto.get(), registro + escritos, pedido, valores.data() + escritos)
            != pedido)
            return Falhou(conexao);
        escritos += pedido;
    }
    return true;
}

// The registers of a run, each run of consecutive ones in one request.
bool LerSequencia(Conexao& conexao, const std::vector<std::uint16_t>& sequencia, std::uint16_t* destino)
{
    for (std::size_t inicio = 0, fim; inicio < sequencia.size(); inicio = fim) {
        for (fim = inicio + 1; fim < sequencia.size() && sequencia[fim] == sequencia[fim - 1] + 1;)
            ++fim;
        if (!LerRegistros(conexao, sequencia[inicio], static_cast<int>(fim - inicio), destino + inicio))
            return false;
    }
    return true;
}

bool LerTag(Conexao& conexao, const TagMapa& tag, std::uint16_t* destino)
{
    if (!tag.sequencia.empty())
        return LerSequencia(conexao, tag.sequencia, destino);
    return LerRegistros(conexao, tag.registro, RegistrosDaTag(tag), destino);
}

// The registers that hold VALOR in TAG; false when the tag cannot hold it (an integer outside 0 to
// 65535, a text that is not such a number for an integer tag, a text longer than a text tag) or is
// a run, which is only read.
bool CodificarValor(const TagMapa& tag, const TValorOPC& valor, std::vector<std::uint16_t>& registros)
{
    if (!tag.sequencia.empty())
        return false;
    std::string texto;
    if (valor.tipo == 2)
        texto.assign(valor.texto, strnlen(valor.texto, sizeof valor.texto));
    else if (valor.tipo == 1)
        texto = std::to_string(valor.inteiro);
    else
        return false;

    if (!tag.texto) {
        std::uint16_t numero = 0;
        if (!LerValorRegistro(texto, numero))
            return false;
        registros.assign(1, numero);
        return true;
    }
    if (static_cast<int>(texto.size()) > tag.comprimento)
        return false;
    texto.resize(static_cast<std::size_t>(RegistrosDaTag(tag)) * 2, '\0');
    registros.clear();
    for (std::size_t i = 0; i < texto.size(); i += 2)
        registros.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(texto[i]) << 8
                                                       | static_cast<unsigned char>(texto[i + 1])));
    return true;
}

// The values of a run's registers in decimal, separated by commas.
void DecodificarSequencia(int quantidade, const std::uint16_t* registros, TValorOPC& valor)
{
    valor.tipo = 2;
    std::string texto;
    for (int i = 0; i < quantidade; ++i)
        texto += (i == 0 ? "" : ",") + std::to_string(registros[i]);
    std::snprintf(valor.texto, sizeof valor.texto, "%s", texto.c_str());
}

// Fills VALOR from the registers read for TAG.
void DecodificarValor(const TagMapa& tag, const std::uint16_t* registros, TValorOPC& valor)
{
    if (!tag.sequencia.empty()) {
        DecodificarSequencia(RegistrosDaTag(tag), registros, valor);
        return;
    }
    if (!tag.texto) {
        valor.tipo = 1;
        valor.inteiro = registros[0];
        std::snprintf(valor.texto, sizeof valor.texto, "%u", static_cast<unsigned>(registros[0]));
        return;
    }
    valor.tipo = 2;
    int tamanho = 0;
    for (; tamanho < tag.comprimento; ++tamanho) {
        const std::uint16_t registro = registros[tamanho / 2];
        const char c = static_cast<char>(tamanho % 2 == 0 ? registro >> 8 : registro & 0xFF);
        if (c == '\0')
            break;
        valor.texto[tamanho] = c;
    }
    valor.texto[tamanho] = '\0';
}

std::int64_t HorarioAgora()
{
    using Unidade = std::chrono::duration<std::int64_t, std::ratio<1, UnidadesPorSegundo>>;
    const auto desde1970 = std::chrono::duration_cast<Unidade>(std::chrono::system_clock::now().time_since_epoch());
    return desde1970.count() + SegundosDe1601A1970 * UnidadesPorSegundo;
}

Conexao* ProcurarConexao(std::int32_t conexao)
{
    const auto encontrada = Conexoes.find(conexao);
    return encontrada == Conexoes.end() ? nullptr : &encontrada->second;
}

ItemRegistrado* ProcurarItem(Conexao* conexao, std::int32_t grupo, std::int32_t item)
{
    if (!conexao)
        return nullptr;
    const auto encontrado = conexao->itens.find(item);
    return encontrado == conexao->itens.end() || encontrado->second.grupo != grupo ? nullptr : &encontrado->second;
}

} // namespace

extern "C" {

// MAQUINA (the computer of an OPC server) and BUFFERIZAR have no meaning for a Modbus PLC and are
// ignored: the server name alone says where the PLC is.
std::int32_t ConnectOPC(const char*, const char* servidor, std::int32_t)
{
    std::string host;
    std::string porta;
    if (!servidor || !LerServidor(servidor, host, porta)) {
        Avisar(std::string("servidor \"") + (servidor ? servidor : "") + "\" não é HOST:PORTA");
        return -1;
    }
    Conexao conexao;
    std::string erro;
    if (!LerMapaTags(CaminhoMapaTags(), conexao.tags, erro)) {
        Avisar(erro);
        return -1;
    }
    conexao.contexto.reset(modbus_new_tcp_pi(host.c_str(), porta.c_str()));
    if (!conexao.contexto) {
        const std::string causa = modbus_strerror(errno);
        Avisar("servidor " + host + ":" + porta + " não aceito: " + causa);
        return -1;
    }
    modbus_set_response_timeout(conexao.contexto.get(), 0, EsperaRespostaUs);
    if (!Conectar(conexao)) {
        const std::string causa = modbus_strerror(errno);
        Avisar("sem conexão com " + host + ":" + porta + ": " + causa);
        return -1;
    }
    std::lock_guard trava(TravaConexoes);
    const std::int32_t numero = ProximaConexao++;
    Conexoes.emplace(numero, std::move(conexao));
    return numero;
}

// The group's name, update rate and dead band are not used: every read asks the PLC.
std::int32_t AddOPCGroup(std::int32_t conexao, const char*, std::int32_t*, float*)
{
    std::lock_guard trava(TravaConexoes);
    Conexao* encontrada = ProcurarConexao(conexao);
    if (!encontrada)
        return -1;
    const std::int32_t grupo = encontrada->proximoGrupo++;
    encontrada->grupos.insert(grupo);
    return grupo;
}

std::int32_t NumberOfOPCItems(std::int32_t conexao)
{
    std::lock_guard trava(TravaConexoes);
    const Conexao* encontrada = ProcurarConexao(conexao);
    return encontrada ? static_cast<std::int32_t>(encontrada->tags.size()) : 0;
}

// A name longer than the buffer is cut to TAMANHO - 1 characters; an unknown index gives "".
void GetOPCItemName(std::int32_t conexao, std::int32_t indice, char* nome, std::int32_t tamanho)
{
    if (!nome || tamanho <= 0)
        return;
    std::lock_guard trava(TravaConexoes);
    const Conexao* encontrada = ProcurarConexao(conexao);
    std::string_view texto;
    if (encontrada && indice >= 0 && indice < static_cast<std::int32_t>(encontrada->tags.size()))
        texto = encontrada->tags[static_cast<std::size_t>(indice)].nome;
    const std::size_t copiados = std::min(texto.size(), static_cast<std::size_t>(tamanho - 1));
    std::memcpy(nome, texto.data(), copiados);
    nome[copiados] = '\0';
}

// Only the map is consulted: registering an item sends nothing to the PLC.
std::int32_t AddOPCItem(std::int32_t conexao, std::int32_t grupo, const char* item)
{
    std::lock_guard trava(TravaConexoes);
    Conexao* encontrada = ProcurarConexao(conexao);
    if (!encontrada || !item || !encontrada->grupos.contains(grupo))
        return -1;
    std::optional<TagMapa> tag = ProcurarTag(encontrada->tags, item);
    if (!tag)
        return -1;
    const std::int32_t numero = encontrada->proximoItem++;
    encontrada->itens.emplace(numero, ItemRegistrado{grupo, std::move(*tag)});
    return numero;
}

std::int32_t ReadOPCItem(std::int32_t conexao, std::int32_t grupo, std::int32_t item, TValorOPC* valor,
                         std::int64_t* horario, std::int16_t* qualidade)
{
    std::lock_guard trava(TravaConexoes);
    Conexao* encontrada = ProcurarConexao(conexao);
    const ItemRegistrado* registrado = ProcurarItem(encontrada, grupo, item);
    std::int32_t resultado = ResultadoItemDesconhecido;
    TValorOPC lido{};
    if (registrado) {
        std::uint16_t registros[std::max((ComprimentoMaximoTexto + 1) / 2, MaximoTagsSequencia)];
        resultado = LerTag(*encontrada, registrado->tag, registros) ? ResultadoOk
            : ResultadoFalhaComunicacao;
        if (resultado == ResultadoOk)
            DecodificarValor(registrado->tag, registros, lido);
    }
    if (valor)
        *valor = lido;
    if (horario)
        *horario = HorarioAgora();
    if (qualidade)
        *qualidade = resultado == ResultadoOk ? QualidadeOPCBoa : QualidadeOPCRuim;
    return resultado;
}

void ConvertFileTimeToVBDate(const std::int64_t* horario, double* data)
{
    if (!horario || !data)
        return;
    std::int64_t segundos = *horario / UnidadesPorSegundo;
    std::int64_t resto = *horario % UnidadesPorSegundo;
    if (resto < 0) {
        resto += UnidadesPorSegundo;
        --segundos;
    }
    segundos -= SegundosDe1601A1970;
    const std::time_t instante = static_cast<std::time_t>(segundos);
    std::tm local{};
    const long deslocamento = localtime_r(&instante, &local) ? local.tm_gmtoff : 0;
    double dias = (static_cast<double>(segundos + deslocamento) + static_cast<double>(resto) / UnidadesPorSegundo)
            / SegundosPorDia
        + DiasDe1899A1970;
    // Before 1899-12-30 an OLE date keeps the time of day as a positive fraction after the
    // negative day number: 1899-12-29 06:00 is -1.25.
    if (const double dia = std::floor(dias); dias < 0 && dias != dia)
        dias = dia - (dias - dia);
    *data = dias;
}

std::int32_t WriteOPCItem(std::int32_t conexao, std::int32_t grupo, std::int32_t item, const TValorOPC* valor,
                          std::int32_t)
{
    std::lock_guard trava(TravaConexoes);
    Conexao* encontrada = ProcurarConexao(conexao);
    const ItemRegistrado* registrado = ProcurarItem(encontrada, grupo, item);
    if (!registrado)
        return ResultadoItemDesconhecido;
    std::vector<std::uint16_t> registros;
    if (!valor || !CodificarValor(registrado->tag, *valor, registros))
        return ResultadoValorInvalido;
    return EscreverRegistros(*encontrada, registrado->tag.registro, registros) ? ResultadoOk
                                                                                : ResultadoFalhaComunicacao;
}

void RemoveOPCItem(std::int32_t conexao, std::int32_t grupo, std::int32_t item)
{
    std::lock_guard trava(TravaConexoes);
    Conexao* encontrada = ProcurarConexao(conexao);
    if (ProcurarItem(encontrada, grupo, item))
        encontrada->itens.erase(item);
}

// Removes the group and the items still registered in it.
void RemoveOPCGroup(std::int32_t conexao, std::int32_t grupo)
{
    std::lock_guard trava(TravaConexoes);
    Conexao* encontrada = ProcurarConexao(conexao);
    if (!encontrada)
        return;
    encontrada->grupos.erase(grupo);
    std::erase_if(encontrada->itens, [grupo](const auto& par) { return par.second.grupo == grupo; });
}

void DisconnectOPC(std::int32_t conexao)
{
    std::lock_guard trava(TravaConexoes);
    Conexoes.erase(conexao);
}

} // extern "C"

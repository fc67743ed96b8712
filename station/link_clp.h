// The link to an Asuan conveyor's PLC: the tag client library loaded at run time from the
// program's folder, its connection to the PLC, and the tags the reading thread registers in
// slots, reads and writes (the DTR/DSR handshake and the box's data tags).
#pragma once

#include <QLibrary>
#include <QMap>
#include <QString>
#include <cstdint>

struct TValorOPC;

class TLinkClp {
public:
    // The file the library is loaded from.
    static QString ArquivoBiblioteca();

    TLinkClp();
    ~TLinkClp();

    // Loads the library and resolves its functions; raises EErro with the reason when it cannot.
    void Carregar();
    // Connects to the PLC's server NOME and creates the group; false when the server does not
    // answer.
    bool ConectarServidorOPC(const QString& nome);
    // Registers tag NOME in SLOT; false when the server does not know it.
    bool AdicionarTag(const QString& nome, int slot);
    // Writes TEXTO to the slot's tag; false when it could not be written.
    bool EscreverTag(int slot, const QString& texto);
    // The slot's value as text; false when it could not be read.
    bool LerTag(int slot, QString& valor);
    // Removes the items and the group and disconnects; the library stays loaded.
    void Desconectar();
    bool Conectado() const { return FConexao != -1; }

private:
    template <typename F>
    F Funcao(const char* nome);

    QLibrary FBiblioteca;
    std::int32_t FConexao = -1;
    std::int32_t FGrupo = 0;
    QMap<int, std::int32_t> FItens;

    using TConnectOPC = std::int32_t (*)(const char*, const char*, std::int32_t);
    using TAddOPCGroup = std::int32_t (*)(std::int32_t, const char*, std::int32_t*, float*);
    using TAddOPCItem = std::int32_t (*)(std::int32_t, std::int32_t, const char*);
    using TReadOPCItem = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, TValorOPC*, std::int64_t*,
                                          std::int16_t*);
    using TWriteOPCItem = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, const TValorOPC*, std::int32_t);
    using TRemoveOPCItem = void (*)(std::int32_t, std::int32_t, std::int32_t);
    using TRemoveOPCGroup = void (*)(std::int32_t, std::int32_t);
    using TDisconnectOPC = void (*)(std::int32_t);

    TConnectOPC ConnectOPC = nullptr;
    TAddOPCGroup AddOPCGroup = nullptr;
    TAddOPCItem AddOPCItem = nullptr;
    TReadOPCItem ReadOPCItem = nullptr;
    TWriteOPCItem WriteOPCItem = nullptr;
    TRemoveOPCItem RemoveOPCItem = nullptr;
    TRemoveOPCGroup RemoveOPCGroup = nullptr;
    TDisconnectOPC DisconnectOPC = nullptr;
};

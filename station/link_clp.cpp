/*
 * Loads a client library at run time and works one connection, one group and a map from slot
 * numbers to item handles through function pointers resolved from it. Carregar must succeed before
 * ConectarServidorOPC, which calls through those pointers; AdicionarTag then fills the map, and
 * EscreverTag and LerTag find their handle in it by slot. An FConexao of -1 is the disconnected
 * state, which the tag methods and Desconectar test before they touch the library.
 */
#include "link_clp.h"

#include "erro.h"
#include "wtclient/wtclient.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstring>

namespace {

constexpr int TamanhoNome = 100;

// The first 100 characters of TEXTO, one byte a character (its low byte).
QByteArray NomeCurto(const QString& texto)
{
    QByteArray nome;
    for (const QChar c : texto.left(TamanhoNome))
        nome.append(static_cast<char>(c.unicode() & 0xff));
    return nome;
}

} // namespace

QString TLinkClp::ArquivoBiblioteca()
{
    return QCoreApplication::applicationDirPath() + "/libwtclient.so";
}

TLinkClp::TLinkClp() = default;

TLinkClp::~TLinkClp()
{
    Desconectar();
}

// F must match the library's real signature, because the cast checks nothing; a name that does not
// resolve raises EErro instead of leaving a null pointer to be called.
template <typename F>
F TLinkClp::Funcao(const char* nome)
{
    const auto funcao = reinterpret_cast<F>(FBiblioteca.resolve(nome));
    if (!funcao)
        throw EErro(QString("A biblioteca \"%1\" não oferece a função %2.").arg(ArquivoBiblioteca(), nome));
    return funcao;
}

void TLinkClp::Carregar()
{
    const QString arquivo = ArquivoBiblioteca();
    if (!QFileInfo::exists(arquivo))
        throw EErro("Ocorreu uma falha na carga da biblioteca dinâmica \"" + QFileInfo(arquivo).fileName() + "\"!");
    FBiblioteca.setFileName(arquivo);
    if (!FBiblioteca.load())
        throw EErro(FBiblioteca.errorString());
    ConnectOPC = Funcao<TConnectOPC>("ConnectOPC");
    AddOPCGroup = Funcao<TAddOPCGroup>("AddOPCGroup");
    AddOPCItem = Funcao<TAddOPCItem>("AddOPCItem");
    ReadOPCItem = Funcao<TReadOPCItem>("ReadOPCItem");
    WriteOPCItem = Funcao<TWriteOPCItem>("WriteOPCItem");
    RemoveOPCItem = Funcao<TRemoveOPCItem>("RemoveOPCItem");
    RemoveOPCGroup = Funcao<TRemoveOPCGroup>("RemoveOPCGroup");
    DisconnectOPC = Funcao<TDisconnectOPC>("DisconnectOPC");
}

bool TLinkClp::ConectarServidorOPC(const QString& nome)
{
    std::int32_t taxa = 0;
    float banda = 0.0F;
    FConexao = ConnectOPC("", NomeCurto(nome).constData(), -1);
    if (FConexao == -1)
        return false;
    FGrupo = AddOPCGroup(FConexao, "", &taxa, &banda);
    return true;
}

bool TLinkClp::AdicionarTag(const QString& nome, int slot)
{
    if (FConexao == -1)
        return false;
    const std::int32_t item = AddOPCItem(FConexao, FGrupo, NomeCurto(nome).constData());
    if (item == -1)
        return false;
    FItens.insert(slot, item);
    return true;
}

bool TLinkClp::EscreverTag(int slot, const QString& texto)
{
    if (FConexao == -1 || !FItens.contains(slot))
        return false;
    TValorOPC valor{};
    valor.tipo = 2;
    // One byte less than the field is copied into the zeroed struct, so longer text is cut and a
    // terminating zero remains.
    const QByteArray bytes = texto.toLatin1().left(sizeof(valor.texto) - 1);
    std::memcpy(valor.texto, bytes.constData(), static_cast<size_t>(bytes.size()));
    return WriteOPCItem(FConexao, FGrupo, FItens.value(slot), &valor, 0) == 0;
}

bool TLinkClp::LerTag(int slot, QString& valor)
{
    valor.clear();
    if (FConexao == -1 || !FItens.contains(slot))
        return false;
    TValorOPC lido{};
    std::int64_t horario = 0;
    // Starts as bad, so a call that reports success without setting the quality is not taken as a
    // good reading.
    std::int16_t qualidade = QualidadeOPCRuim;
    if (ReadOPCItem(FConexao, FGrupo, FItens.value(slot), &lido, &horario, &qualidade) != 0
        || qualidade != QualidadeOPCBoa)
        return false;
    valor = lido.tipo == 1 ? QString::number(lido.inteiro) : QString::fromLatin1(lido.texto);
    return true;
}

void TLinkClp::Desconectar()
{
    if (FConexao == -1)
        return;
    // Items go before their group and the group before the connection, since each call still needs
    // the outer handles.
    for (const std::int32_t item : std::as_const(FItens))
        RemoveOPCItem(FConexao, FGrupo, item);
    RemoveOPCGroup(FConexao, FGrupo);
    DisconnectOPC(FConexao);
    FItens.clear();
    // Makes a second call return at once, such as the destructor's after an explicit disconnect.
    FConexao = -1;
}

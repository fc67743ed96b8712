/*
 * Answers short questions with one SQL statement each, mostly through the prepared queries that
 * TConexao keeps per connection, so a call has to come from that connection's own thread. Names in
 * braces, such as {agora}, are markers that the dialect replaces with its own SQL. Lookup keys and
 * IN-list values are bound as text made by ComoTexto. The remaining functions work without the
 * server: workstation name, temporary folder and hexadecimal text. Only the timers of
 * CarimboVencido are kept here between calls.
 */
#include "consultas_servidor.h"

#include "conexao.h"
#include "erro.h"
#include "query.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QSysInfo>

namespace {

// Fields that come back as the first column of the first row, or Null without rows.
QVariant PrimeiroValor(TQuery& q)
{
    q.Open();
    if (q.IsEmpty())
        return {};
    return q.Fields(0).Value();
}

// Gives both date types the same layout, a plain date taking the start of its day. A byte of 65
// gives "65", not "A".
QString ComoTexto(const QVariant& valor)
{
    switch (valor.typeId()) {
    case QMetaType::QDateTime: return TextoDataHora(valor.toDateTime());
    case QMetaType::QDate: return TextoDataHora(valor.toDate().startOfDay());
    // QVariant turns the byte types into a character; they are small numbers here.
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char: return QString::number(valor.toInt());
    default: return valor.toString();
    }
}

// The type of the value alone picks the column. Types not listed, among them 64-bit integers,
// booleans and an invalid QVariant, raise.
const char* ColunaClausulaIn(const QVariant& valor)
{
    switch (valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char: return "NUMERO";
    case QMetaType::QDate:
    case QMetaType::QDateTime: return "DATA";
    case QMetaType::QString: return "CARACTER";
    default: throw EErro("Tipo de dado inválido!");
    }
}

// Value of one hexadecimal digit; -1 for any other character.
int DigitoHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QDateTime DataServidor(const QString& conexao)
{
    // Not ConsultaGuardada: a kept result would stop the clock at the first answer.
    TQuery& q = TConexao::ConsultaPreparada(conexao, R"(SELECT {agora} AS "Data")");
    q.Open();
    return q.FieldByName("Data").AsDateTime();
}

QVariant EmpresaAtual(const QString& conexao)
{
    TQuery& q = TConexao::ConsultaGuardada(conexao, "SELECT {verto.pkg_verto.get_empresa}() AS EMPRESA");
    q.Open();
    // The cast gives the QVariant the type int, which ColunaClausulaIn accepts as NUMERO.
    return QVariant(static_cast<int>(q.FieldByName("EMPRESA").AsInteger()));
}

QString UsuarioAtual(const QString& conexao)
{
    TQuery& q = TConexao::ConsultaPreparada(conexao, R"(SELECT {usuario} AS "USER")");
    q.Open();
    return q.FieldByName("USER").AsString();
}

QString NomeEmpresa(const QString& conexao, double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return "<Todas>";
    TQuery q(conexao,
             "SELECT RAZAO_SOCIAL AS NOME FROM VERTO_FIS.EMPRESA WHERE Codigo_Empresa = :empresa");
    q.ParamByName("empresa").AsFloat(codigoEmpresa);
    q.Open();
    return q.FieldByName("NOME").AsString().toUpper();
}

QByteArray LogotipoEmpresa(const QString& conexao)
{
    // Any failure counts as having no logo, so a caller is never stopped by it.
    try {
        TQuery q(conexao, "SELECT LOGOTIPO FROM VERTO_FIS.EMPRESA "
                          "WHERE CODIGO_EMPRESA = {verto.pkg_verto.get_empresa}()");
        q.Open();
        if (q.IsEmpty() || q.FieldByName("LOGOTIPO").IsNull())
            return {};
        return q.FieldByName("LOGOTIPO").Value().toByteArray();
    } catch (...) {
        return {};
    }
}

// A sequence the database does not have is said so; any other failure (a connection lost, a
// lock waited for too long) keeps its own reason.
double ProximoValorSequencia(const QString& conexao, const QString& sequencia)
{
    const QString inexistente = "Sequence " + sequencia.trimmed() + " não existe!";
    try {
        QString valor;
        // SQLProximoValor builds the statement and also fills VALOR, the text to bind as
        // :sequencia, so it has to run before the parameter is set.
        TQuery& q = TConexao::ConsultaPreparada(
            conexao, TConexao::Dialeto(conexao)->SQLProximoValor(sequencia, valor));
        q.ParamByName("sequencia").AsString(valor);
        q.Open();
        if (q.IsEmpty() || q.FieldByName("SEQUENCIAL").IsNull())
            throw EErroBanco(inexistente);
        return q.FieldByName("SEQUENCIAL").AsFloat();
    } catch (const EErroBanco& e) {
        if (e.ObjetoInexistente())
            throw EErroBanco(inexistente);
        // The error raised inside the try for an empty answer lands in this same catch. It is
        // known by its text and passes unchanged; without this test it would be wrapped in the
        // general message below.
        if (e.Mensagem() == inexistente)
            throw;
        throw EErroBanco("Não foi possível obter o próximo valor da sequência " + sequencia.trimmed() + ": "
                         + e.Mensagem());
    }
}

QVariant ValorConfiguracao(const QString& conexao, const QString& coluna)
{
    // A column name cannot be a bound parameter, so it is part of the text, and each column asked
    // for gets a prepared query of its own.
    TQuery& q = TConexao::ConsultaPreparada(conexao, "SELECT " + coluna + " FROM VERTO.CONFIG_VERTO LIMIT 1");
    return PrimeiroValor(q);
}

namespace {

QString SQLBuscaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                      const QString& condicao)
{
    QString sql = "SELECT " + coluna + " FROM " + tabela + " WHERE " + colunaChave + " = :1";
    // The parentheses keep an OR inside the condition from escaping the key: without them "A = 1
    // OR B = 2" would also bring rows of other keys, as AND binds tighter.
    if (!condicao.isEmpty())
        sql += "\nAND (" + condicao + ")";
    return sql;
}

QVariant BuscarEm(TQuery& q, const QVariant& valorChave)
{
    q.ParamByName("1").AsString(ComoTexto(valorChave));
    return PrimeiroValor(q);
}

} // namespace

// CONDICAO is part of the statement text and so of the key under which the query is kept. A fixed
// condition reuses one query; values written into it leave one more query for each different text
// until the connection closes.
QVariant BuscaValor(const QString& conexao, const QString& tabela, const QString& coluna,
                    const QString& colunaChave, const QVariant& valorChave,
                    const QString& condicao)
{
    return BuscarEm(TConexao::ConsultaPreparada(conexao, SQLBuscaValor(tabela, coluna, colunaChave, condicao)),
                    valorChave);
}

QVariant BuscaValorGuardado(const QString& conexao, const QString& tabela, const QString& coluna,
                            const QString& colunaChave, const QVariant& valorChave)
{
    return BuscarEm(TConexao::ConsultaGuardada(conexao, SQLBuscaValor(tabela, coluna, colunaChave, {})),
                    valorChave);
}

// InsereClausulaIn only adds rows, so those of an earlier list under the same key remain until
// this is called.
void LimpaClausulaIn(const QString& conexao, int chave)
{
    TQuery& q = TConexao::ConsultaPreparada(conexao, "DELETE FROM VERTO.CLAUSULA_IN WHERE CHAVE = :Chave");
    q.ParamByName("Chave").AsInteger(chave);
    q.ExecSQL();
}

void InsereClausulaIn(const QString& conexao, int chave, const QVariant& valor)
{
    // Chosen before anything is prepared, so an unsupported type raises with nothing written. The
    // three possible columns mean at most three INSERT statements per connection.
    const QString coluna = ColunaClausulaIn(valor);
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "INSERT INTO VERTO.CLAUSULA_IN ( CHAVE , " + coluna + " ) VALUES ( :CHAVE , :DADOS )");
    q.ParamByName("CHAVE").AsInteger(chave);
    q.ParamByName("DADOS").AsString(ComoTexto(valor));
    q.ExecSQL();
}

QString NomeTerminal()
{
    const QString cliente = qEnvironmentVariable("ClientName");
    const QString aparado = cliente.trimmed();
    // " balanca7 " gives "BALANCA7", while "PC1", shorter than four characters, falls back to the
    // computer's name. Only that name is cut to 15 characters: "estacao-embalagem-02" gives
    // "ESTACAO-EMBALAG".
    const bool usarComputador = aparado.isEmpty() || aparado == "Console"
                                || aparado == "MS Sans Serif" || aparado.size() < 4
                                || cliente.contains('?') || cliente.contains(QChar(0x00FF));
    if (!usarComputador)
        return aparado.toUpper();
    return QSysInfo::machineHostName().left(15).toUpper();
}

QString PastaTemporaria()
{
    // Qt gives no path when TMPDIR names a folder that does not exist: never the root folder then.
    const QString pasta = QDir::tempPath();
    return (pasta.isEmpty() ? QStringLiteral("/tmp") : pasta) + "/";
}

namespace {

// Whether the layout's use is to be stamped again on this connection: the stamp is to the second,
// so a layout printed several times a second is stamped once.
bool CarimboVencido(const QString& conexao, double idLayout)
{
    static QMutex trava;
    static QHash<QString, QElapsedTimer> carimbos;
    // The generation is part of the key, so a reopened connection stamps again at once. The 17
    // digits keep different layout numbers from sharing a key.
    const QString chave = conexao + '\x1f' + QString::number(TConexao::Geracao(conexao)) + '\x1f'
                          + QString::number(idLayout, 'g', 17);
    const QMutexLocker travado(&trava);
    // Bounds the memory used; after clearing, a layout may merely be stamped again within its
    // second.
    if (carimbos.size() > 1024)
        carimbos.clear();
    QElapsedTimer& ultimo = carimbos[chave];
    // A new key comes with a timer not yet started, which counts as due. A refused call does not
    // restart the timer: calls at 0, 400 and 1100 ms stamp at 0 and 1100, so steady printing
    // cannot postpone the stamp.
    if (ultimo.isValid() && ultimo.elapsed() < 1000)
        return false;
    ultimo.start();
    return true;
}

} // namespace

void SetaDataUtilizacaoLayout(const QString& conexao, double idLayout)
{
    if (!CarimboVencido(conexao, idLayout))
        return;
    TQuery& q = TConexao::ConsultaPreparada(conexao, "SELECT {verto_ven.pkg_layout_exp.setar_data_utilizacao}(:ID_LAYOUT_EXP)");
    q.ParamByName("ID_LAYOUT_EXP").AsFloat(idLayout);
    q.Open();
}

// Pairs of digits become bytes, and pairs of bytes become UTF-16 characters, low byte first:
// "41004200" gives "AB". Reading stops at the first pair that is not hexadecimal and keeps what
// came before; an odd last digit or lone last byte is dropped.
QString HexParaTexto(const QString& hex)
{
    const QByteArray digitos = hex.toLatin1();
    const int bytes = digitos.size() / 2;
    QByteArray dados;
    for (int i = 0; i < bytes; ++i) {
        const int alto = DigitoHex(digitos[2 * i]);
        const int baixo = DigitoHex(digitos[2 * i + 1]);
        if (alto < 0 || baixo < 0)
            break;
        dados.append(static_cast<char>(alto * 16 + baixo));
    }
    QString texto;
    // Through unsigned char because a signed E7 would be extended with ones and spoil the high
    // byte; "E700" has to give 0x00E7.
    for (int i = 0; i + 1 < dados.size(); i += 2)
        texto.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(dados[i])
                                                 | static_cast<unsigned char>(dados[i + 1]) << 8)));
    return texto;
}

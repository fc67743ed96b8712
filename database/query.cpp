/*
 * Runs one statement with named parameters on a named connection and holds its whole result in
 * memory. SetSQL lists the parameters, the caller fills them through ParamByName, and Open or
 * ExecSQL goes through Executar, which prepares the statement when needed and binds the values by
 * position. Open then copies the rows into FLinhas and lets the cursor go, so that walking the
 * rows needs no open statement. With ManterResultado on, Open first looks for a result kept for
 * the same bound values and runs the statement when there is none.
 */
#include "query.h"

#include "conexao.h"
#include "erro.h"
#include "registro_comandos.h"
#include "versao_cadastros.h"

#include <QHash>
#include <atomic>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

bool CaractereNome(QChar c)
{
    return c.isLetterOrNumber() || c == '_';
}

// Replaces every ":nome" placeholder by "?" and lists the names in order (lower-cased). String
// literals, quoted identifiers, comments, "::" casts and ":=" are left alone.
QString ConverterParaPosicional(const QString& sql, QStringList* ordem, QStringList* grafias)
{
    // For "a = :Id OR b = :id" the result is "a = ? OR b = ?", with "id", "id" in ordem and "Id",
    // "id" in grafias. A repeated name keeps one entry per place, because binding goes by
    // position.
    QString saida;
    saida.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Copies from the opening character up to and including FIM, or to the end of the text when
    // FIM is missing. A doubled quote, as in 'a''b', reads as two literals side by side and is
    // copied unchanged.
    auto copiarAte = [&](QChar fim) {
        saida += sql[i++];
        while (i < n) {
            const QChar c = sql[i++];
            saida += c;
            if (c == fim)
                break;
        }
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar proximo = i + 1 < n ? sql[i + 1] : QChar();
        if (c == '\'' || c == '"') {
            copiarAte(c);
        } else if (c == '-' && proximo == '-') {
            copiarAte('\n');
        } else if (c == '/' && proximo == '*') {
            const qsizetype fim = sql.indexOf("*/", i + 2);
            const qsizetype ate = fim < 0 ? n : fim + 2;
            saida += QStringView(sql).mid(i, ate - i);
            i = ate;
        } else if (c == ':' && proximo == ':') {
            // Both colons are consumed together; otherwise the second one, in "x::text", would
            // start a placeholder called "text".
            saida += "::";
            i += 2;
        } else if (c == ':' && CaractereNome(proximo)
                   && (i == 0 || !CaractereNome(sql[i - 1]))) {
            qsizetype j = i + 1;
            while (j < n && CaractereNome(sql[j]))
                ++j;
            const QString nome = sql.mid(i + 1, j - i - 1);
            if (ordem)
                ordem->append(nome.toLower());
            if (grafias)
                grafias->append(nome);
            saida += '?';
            i = j;
        } else {
            saida += c;
            ++i;
        }
    }
    return saida;
}

// Shared by the queries of the whole process, and atomic so that threads can add to it without a
// lock.
std::atomic<quint64> comandosExecutados = 0;

} // namespace

TParametro& TParametro::AsString(const QString& valor)
{
    FTipo = TTipoDado::Texto;
    FValor = valor;
    return *this;
}

TParametro& TParametro::AsInteger(qint64 valor)
{
    FTipo = TTipoDado::Inteiro;
    FValor = valor;
    return *this;
}

TParametro& TParametro::AsFloat(double valor)
{
    FTipo = TTipoDado::Real;
    FValor = valor;
    return *this;
}

TParametro& TParametro::AsDateTime(const QDateTime& valor)
{
    FTipo = TTipoDado::DataHora;
    // An invalid date-time is stored as a null that still has the date-time type.
    FValor = valor.isValid() ? QVariant(valor) : QVariant(QMetaType(QMetaType::QDateTime));
    return *this;
}

TParametro& TParametro::AsDate(const QDate& valor)
{
    return AsDateTime(valor.isValid() ? valor.startOfDay() : QDateTime());
}

TParametro& TParametro::Value(const QVariant& valor)
{
    // A type outside the list, a null QVariant included, leaves FTipo as it was. A date goes
    // through AsDate, so that it is held as the first moment of its day, like other date-times.
    FValor = valor;
    switch (valor.typeId()) {
    case QMetaType::QString: FTipo = TTipoDado::Texto; break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong: FTipo = TTipoDado::Inteiro; break;
    case QMetaType::Double:
    case QMetaType::Float: FTipo = TTipoDado::Real; break;
    case QMetaType::QDate: return AsDate(valor.toDate());
    case QMetaType::QDateTime: FTipo = TTipoDado::DataHora; break;
    default: break;
    }
    return *this;
}

TParametro& TParametro::Clear()
{
    // The null carries the type of the last value set; a parameter that never had one gets a plain
    // QVariant.
    switch (FTipo) {
    case TTipoDado::Texto: FValor = QVariant(QMetaType(QMetaType::QString)); break;
    case TTipoDado::Inteiro: FValor = QVariant(QMetaType(QMetaType::LongLong)); break;
    case TTipoDado::Real: FValor = QVariant(QMetaType(QMetaType::Double)); break;
    case TTipoDado::DataHora: FValor = QVariant(QMetaType(QMetaType::QDateTime)); break;
    case TTipoDado::Desconhecido: FValor = QVariant(); break;
    }
    return *this;
}

QString TCampo::AsString() const
{
    if (FValor.isNull())
        return {};
    if (FValor.typeId() == QMetaType::QDateTime)
        return TextoDataHora(FValor.toDateTime());
    return FValor.toString();
}

double TCampo::AsFloat() const
{
    if (FValor.isNull())
        return 0;
    bool ok = false;
    const double v = FValor.typeId() == QMetaType::QString ? FValor.toString().trimmed().toDouble(&ok)
                                                         : FValor.toDouble(&ok);
    return ok ? v : 0;
}

qint64 TCampo::AsInteger() const
{
    if (FValor.isNull())
        return 0;
    bool ok = false;
    const qint64 v = FValor.toLongLong(&ok);
    // Reals and text take the path through AsFloat, so that "2.6" gives 3 and -2.5 gives -3
    // (halves go away from zero), while true integers return without passing through a double.
    if (ok && FValor.typeId() != QMetaType::Double && FValor.typeId() != QMetaType::QString)
        return v;
    return static_cast<qint64>(std::llround(AsFloat()));
}

QDateTime TCampo::AsDateTime() const
{
    if (FValor.isNull())
        return {};
    if (FValor.typeId() == QMetaType::QDateTime)
        return FValor.toDateTime();
    if (FValor.typeId() == QMetaType::QDate)
        return FValor.toDate().startOfDay();
    return LerDataHora(FValor.toString());
}

TTipoDado TCampo::Tipo() const
{
    switch (FValor.typeId()) {
    case QMetaType::QString: return TTipoDado::Texto;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return TTipoDado::Inteiro;
    case QMetaType::Double: return TTipoDado::Real;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return TTipoDado::DataHora;
    default: return TTipoDado::Desconhecido;
    }
}

TQuery::TQuery(const QString& conexao, const QString& sql) : FConexao(conexao)
{
    SetSQL(sql);
}

TQuery::~TQuery() = default;

void TQuery::SetSQL(const QString& sql)
{
    // The prepared statement and the kept results belong to the old text, so they are dropped
    // before it is replaced.
    Desconectar();
    FSQL = sql;
    FOrdemParametros.clear();
    FParametros.clear();
    QStringList grafias;
    // Run here just to collect the names. The converted text is thrown away, because Preparar
    // converts again after the dialect has translated the statement.
    ConverterParaPosicional(sql, &FOrdemParametros, &grafias);
    QStringList vistos;
    for (const QString& nome : grafias) {
        if (vistos.contains(nome.toLower()))
            continue;
        vistos.append(nome.toLower());
        // One parameter per name, spelled as at its first appearance: ":Id" and ":id" share the
        // parameter "Id" although FOrdemParametros has two entries.
        FParametros.push_back(std::make_unique<TParametro>(nome));
    }
}

QStringList TQuery::Params() const
{
    QStringList nomes;
    for (const auto& p : FParametros)
        nomes.append(p->Nome());
    return nomes;
}

bool TQuery::TemParametro(const QString& nome) const
{
    return FOrdemParametros.contains(nome.toLower());
}

TParametro& TQuery::ParamByName(const QString& nome)
{
    for (const auto& p : FParametros)
        if (p->Nome().compare(nome, Qt::CaseInsensitive) == 0)
            return *p;
    throw EErroBanco(QString("Parâmetro \"%1\" não encontrado no comando.").arg(nome));
}

void TQuery::Preparar()
{
    // A new generation of the connection makes the old prepared statement useless, so it is
    // prepared again even though the text is the same.
    const quint64 geracao = TConexao::Geracao(FConexao);
    if (FPreparada && geracao == FGeracao)
        return;
    FGeracao = geracao;
    // The translation has to keep the placeholders in number and order: the values are bound by
    // position from FOrdemParametros, which was built from the untranslated text.
    const QString traduzido = TConexao::Dialeto(FConexao)->TraduzirSQL(FSQL);
    FSQLPosicional = ConverterParaPosicional(traduzido, nullptr, nullptr);
    const QSqlDatabase banco = TConexao::Banco(FConexao);
    if (!banco.isOpen())
        throw EErroBanco(QString("A conexão \"%1\" com o banco de dados está fechada: o servidor parou ou foi "
                                 "reiniciado.").arg(FConexao));
    FQuery = std::make_unique<QSqlQuery>(banco);
    // The rows are read once, front to back, into FLinhas, so the driver need not keep them for
    // moving backwards.
    FQuery->setForwardOnly(true);
    if (!FQuery->prepare(FSQLPosicional))
        throw EErroBanco(TextoErroBanco(FQuery->lastError()));
    FPreparada = true;
}

quint64 TQuery::ComandosExecutados()
{
    return comandosExecutados;
}

void TQuery::Executar()
{
    Preparar();
    // Counted before the statement runs, so failed statements count too.
    ++comandosExecutados;
    if (TRegistroComandos::Ativo())
        Registrar();
    const auto dialeto = TConexao::Dialeto(FConexao);
    // A name used twice has its value bound at both positions.
    for (int i = 0; i < FOrdemParametros.size(); ++i)
        FQuery->bindValue(i, dialeto->ValorParametro(ParamByName(FOrdemParametros[i]).Valor()));
    if (!FQuery->exec()) {
        // The error is copied before finish() resets the statement.
        const QSqlError erro = FQuery->lastError();
        FQuery->finish();
        throw EErroBanco(TextoErroBanco(erro), dialeto->ViolacaoUnicidade(erro), dialeto->ObjetoInexistente(erro));
    }
}

void TQuery::Registrar() const
{
    std::vector<const TParametro*> parametros;
    for (const auto& p : FParametros)
        parametros.push_back(p.get());
    TRegistroComandos::Registrar(FConexao, FSQL, parametros);
}

void TQuery::Open()
{
    Close();
    if (FManterResultado && AbrirGuardado())
        return;
    Executar();
    const QSqlRecord registro = FQuery->record();
    // The columns come from the result's description, not from a row, so they are known for an
    // empty result as well.
    for (int c = 0; c < registro.count(); ++c) {
        FColunas.append(registro.fieldName(c));
        FTiposColunas.append(registro.field(c).metaType());
    }
    const auto dialeto = TConexao::Dialeto(FConexao);
    while (FQuery->next()) {
        QVector<QVariant> linha(FColunas.size());
        for (int c = 0; c < FColunas.size(); ++c)
            linha[c] = dialeto->ValorCampo(FQuery->value(c));
        FLinhas.append(std::move(linha));
    }
    FQuery->finish();
    FAtiva = true;
    if (FManterResultado)
        Guardar();
}

void TQuery::ManterResultado()
{
    FManterResultado = true;
}

bool TQuery::AbrirGuardado()
{
    const qint64 versao = TVersaoCadastros::Atual();
    const quint64 geracao = TConexao::Geracao(FConexao);
    // A negative version means that nothing may be kept or reused. When the version or the
    // connection's generation has changed, the whole store is emptied and the new pair noted
    // before the statement runs, for Guardar to rely on.
    if (versao < 0 || versao != FVersaoGuardados || geracao != FGeracaoGuardados) {
        FGuardados.clear();
        FVersaoGuardados = versao;
        FGeracaoGuardados = geracao;
        return false;
    }
    const auto guardado = FGuardados.constFind(ChaveValores());
    if (guardado == FGuardados.cend())
        return false;
    FColunas = guardado->colunas;
    FTiposColunas = guardado->tipos;
    FLinhas = guardado->linhas;
    FAtiva = true;
    return true;
}

// Read under the version known before the statement ran: a change that came meanwhile shows as
// a newer version at the next box, which reads again.
void TQuery::Guardar()
{
    if (FVersaoGuardados < 0)
        return;
    constexpr int MaximoGuardados = 256;
    // The 257th different set of values empties the store and starts it again, which bounds the
    // memory without tracking use.
    if (FGuardados.size() >= MaximoGuardados)
        FGuardados.clear();
    FGuardados.insert(ChaveValores(), {FColunas, FTiposColunas, FLinhas});
}

QString TQuery::ChaveValores() const
{
    QString chave;
    for (const auto& p : FParametros) {
        const QVariant& valor = p->Valor();
        // Integer 5 followed by a null text gives "25", the separator, "1~" and the separator. The
        // leading type number keeps integer 5 and text "5" apart, and the separator keeps
        // neighbouring values from running together.
        chave += QString::number(static_cast<int>(p->Tipo())) + (valor.isNull() ? QString("~") : valor.toString())
                 + QChar(0x1f);
    }
    return chave;
}

int TQuery::ExecSQL()
{
    Close();
    Executar();
    // The count is read before finish() ends the statement.
    const int linhas = FQuery->numRowsAffected();
    FQuery->finish();
    return linhas;
}

void TQuery::Close()
{
    // Clears the result only; the prepared statement and the kept results stay for the next Open.
    FAtiva = false;
    FColunas.clear();
    FTiposColunas.clear();
    FLinhas.clear();
    FLinha = 0;
}

void TQuery::Desconectar()
{
    Close();
    // A live QSqlQuery holds on to its connection, so it must be destroyed before that connection
    // can be closed.
    FQuery.reset();
    FPreparada = false;
    FGuardados.clear();
}

void TQuery::Next()
{
    if (FLinha < FLinhas.size())
        ++FLinha;
}

int TQuery::IndiceCampo(const QString& nome) const
{
    // When two columns have the same name, the first one wins.
    for (int c = 0; c < FColunas.size(); ++c)
        if (FColunas[c].compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool TQuery::TemCampo(const QString& nome) const
{
    return IndiceCampo(nome) >= 0;
}

TCampo TQuery::FieldByName(const QString& nome) const
{
    const int c = IndiceCampo(nome);
    if (c < 0)
        throw EErroBanco(QString("Campo \"%1\" não encontrado.").arg(nome));
    return Fields(c);
}

void TQuery::VerificarIndice(int indice) const
{
    if (!FAtiva)
        throw EErroBanco("Consulta fechada.");
    if (indice < 0 || indice >= FColunas.size())
        throw EErroBanco(QString("Campo de índice %1 não existe.").arg(indice));
}

TCampo TQuery::Fields(int indice) const
{
    VerificarIndice(indice);
    // Past the last row, or on an empty result, a field reads as null instead of failing; a closed
    // query or a bad index still raises.
    const QVariant valor = Eof() ? QVariant() : FLinhas[FLinha][indice];
    return TCampo(FColunas[indice], valor);
}

TTipoDado TQuery::TipoColuna(int indice) const
{
    VerificarIndice(indice);
    if (!FLinhas.isEmpty() && !FLinhas[0][indice].isNull())
        return TConexao::Dialeto(FConexao)->TipoValor(FLinhas[0][indice]);
    // The null value built here serves to carry the declared type through TCampo::Tipo.
    return TCampo(FColunas[indice], QVariant(FTiposColunas[indice])).Tipo();
}

// Stored routines of the production database on SQLite: each routine is an application function
// of the connection; package variables live in a state object shared by that connection's routines.
#include "rotinas_sqlite.h"

#include "dialeto.h"
#include "erro.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>
#include <QRandomGenerator>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// Package variables of one connection.
struct TEstadoSessao {
    // Set once when the routines are registered; an empty name reads back as null through
    // LerUsuario.
    QString usuario;
    // Identifies the connection's own rows of the per-connection tables.
    qint64 sessao = static_cast<qint64>(QRandomGenerator::global()->generate64() >> 1);
    // Null until DefinirEmpresa stores a number, and null again after a call with null.
    QVariant empresa;
    qint64 cancelandoImpressao = 0;
    // No value means that no reason was given; an empty text is stored the same way, so both read
    // back as null.
    std::optional<QString> motivoNaoImpressao;
};

using TEstadoCompartilhado = std::shared_ptr<TEstadoSessao>;

TEstadoSessao& Estado(sqlite3_context* contexto)
{
    // The user data is the heap-allocated shared pointer given at registration, so the first
    // dereference reaches that pointer and the second the state. Each routine has its own pointer
    // to the same state, which is how a value stored by a "set" routine reaches the matching "get"
    // routine.
    return **static_cast<TEstadoCompartilhado*>(sqlite3_user_data(contexto));
}

void LiberarEstado(void* dono)
{
    // Gives up one routine's share; the state itself is freed with the last share.
    delete static_cast<TEstadoCompartilhado*>(dono);
}

bool Nulo(sqlite3_value* valor)
{
    return sqlite3_value_type(valor) == SQLITE_NULL;
}

QString LerTexto(sqlite3_value* valor)
{
    // The text is asked for before the size: sqlite3_value_text may convert the value to UTF-8,
    // and sqlite3_value_bytes then counts the converted bytes. A null comes out as an empty text,
    // so callers that must tell the two apart test Nulo first.
    const auto* texto = reinterpret_cast<const char*>(sqlite3_value_text(valor));
    return QString::fromUtf8(texto, sqlite3_value_bytes(valor));
}

// The value as a number (text that holds a number included); null stays null.
QVariant LerNumero(sqlite3_value* valor)
{
    // SQLite tries to read text as a number here: '12' counts as an integer and '1.5' as a real,
    // while 'abc' stays text and reaches the default branch, which raises.
    switch (sqlite3_value_numeric_type(valor)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_value_int64(valor));
    case SQLITE_FLOAT:
        return sqlite3_value_double(valor);
    default:
        throw EErroBanco(QStringLiteral("Valor numérico inválido: %1").arg(LerTexto(valor)));
    }
}

// The whole part of a number; null counts as 0.
qint64 LerInteiro(sqlite3_value* valor)
{
    const QVariant numero = LerNumero(valor);
    if (numero.isNull())
        return 0;
    if (numero.typeId() == QMetaType::LongLong)
        return numero.toLongLong();
    // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<qint64>(std::trunc(numero.toDouble()));
}

// The text without surrounding spaces, tabs and line breaks.
QString AparaBrancos(const QString& texto)
{
    const auto branco = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    // In a text made of blanks alone, inicio runs up to fim, the second loop does nothing and the
    // result is empty.
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && branco(texto.at(inicio)))
        ++inicio;
    while (fim > inicio && branco(texto.at(fim - 1)))
        --fim;
    return texto.mid(inicio, fim - inicio);
}

void ResultadoTexto(sqlite3_context* contexto, const QString& texto)
{
    const QByteArray bytes = texto.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because the byte array is
    // gone when this function returns.
    sqlite3_result_text(contexto, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void ResultadoNumero(sqlite3_context* contexto, const QVariant& numero)
{
    // An integer is returned as an integer, so that 5 does not come back as 5.0; other numbers are
    // returned as reals.
    if (numero.isNull())
        sqlite3_result_null(contexto);
    else if (numero.typeId() == QMetaType::LongLong)
        sqlite3_result_int64(contexto, numero.toLongLong());
    else
        sqlite3_result_double(contexto, numero.toDouble());
}

// A statement prepared on the connection of the routine call, finalised with the object.
class TComando {
public:
    TComando(sqlite3_context* contexto, const char* sql)
        : FBanco(sqlite3_context_db_handle(contexto))
    {
        // On failure SQLite leaves the statement pointer null, so nothing is left to finalise when
        // the constructor raises and the destructor does not run.
        if (sqlite3_prepare_v2(FBanco, sql, -1, &FComando, nullptr) != SQLITE_OK)
            LancarErro();
    }
    ~TComando() { sqlite3_finalize(FComando); }
    TComando(const TComando&) = delete;
    TComando& operator=(const TComando&) = delete;

    void LigarValor(int indice, sqlite3_value* valor)
    {
        // Parameter positions count from 1, while the columns read by Coluna count from 0. The
        // value is bound with its own SQLite type, without passing through text.
        Verificar(sqlite3_bind_value(FComando, indice, valor));
    }

    void LigarTexto(int indice, const std::optional<QString>& texto)
    {
        if (!texto) {
            Verificar(sqlite3_bind_null(FComando, indice));
            return;
        }
        // The bytes live only in this call, so SQLite is told to copy them.
        const QByteArray bytes = texto->toUtf8();
        Verificar(sqlite3_bind_text(FComando, indice, bytes.constData(), static_cast<int>(bytes.size()),
                                    SQLITE_TRANSIENT));
    }

    // Runs one step; true when it gave a row.
    bool Avancar()
    {
        // A finished statement gives false; anything other than a row or the end raises with the
        // connection's error text.
        const int resultado = sqlite3_step(FComando);
        if (resultado == SQLITE_ROW)
            return true;
        if (resultado != SQLITE_DONE)
            LancarErro();
        return false;
    }

    void Executar()
    {
        // Steps to the end and discards any rows, because a statement counts as complete only when
        // SQLite reports that it is done.
        while (Avancar()) {
        }
    }

    // The value belongs to the current row: it must be read or passed on before the next step and
    // before the object is destroyed.
    sqlite3_value* Coluna(int indice) const { return sqlite3_column_value(FComando, indice); }

private:
    void Verificar(int resultado) const
    {
        if (resultado != SQLITE_OK)
            LancarErro();
    }

    [[noreturn]] void LancarErro() const { throw EErroBanco(QString::fromUtf8(sqlite3_errmsg(FBanco))); }

    sqlite3* FBanco;
    sqlite3_stmt* FComando = nullptr;
};

// Runs the body of a routine; a failure becomes the error of the calling statement.
template <typename TCorpo>
void ExecutarRotina(sqlite3_context* contexto, TCorpo corpo)
{
    // SQLite calls the routines from C code, through which an exception must not pass, so failures
    // are caught here and set as the result. SQLite copies the message, so the local byte array
    // may go.
    try {
        corpo();
    } catch (const EErro& erro) {
        const QByteArray texto = erro.Mensagem().toUtf8();
        sqlite3_result_error(contexto, texto.constData(), static_cast<int>(texto.size()));
    } catch (const std::exception& erro) {
        sqlite3_result_error(contexto, erro.what(), -1);
    }
}

// ------------------------------------------------------------------------ verto

void DefinirEmpresa(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        // The number is read before anything is stored, so text that is not a number fails the
        // call and leaves the earlier value in place.
        Estado(contexto).empresa = LerNumero(argumentos[0]);
        sqlite3_result_null(contexto);
    });
}

void LerEmpresa(sqlite3_context* contexto, int, sqlite3_value**)
{
    ResultadoNumero(contexto, Estado(contexto).empresa);
}

void AjustarParametrosSessao(sqlite3_context* contexto, int, sqlite3_value**)
{
    // Nothing is adjusted on SQLite; the routine exists so that statements that call it still run,
    // and answers null.
    sqlite3_result_null(contexto);
}

void TraduzirMensagemErro(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        if (Nulo(argumentos[0])) {
            sqlite3_result_null(contexto);
            return;
        }
        // The row with the lowest id wins when several patterns occur in the message. Empty
        // patterns are left out because instr finds an empty text at position 1 of anything, so
        // such a row would match every message. The comparison is case-sensitive.
        TComando comando(contexto,
                         "SELECT mensagem FROM verto.mensagem_erro"
                         " WHERE padrao <> '' AND instr(?1, padrao) > 0"
                         " ORDER BY id LIMIT 1");
        comando.LigarValor(1, argumentos[0]);
        // Without a matching row, or when that row's text is null, the original message is
        // returned without its surrounding blanks.
        if (comando.Avancar() && !Nulo(comando.Coluna(0)))
            sqlite3_result_value(contexto, comando.Coluna(0));
        else
            ResultadoTexto(contexto, AparaBrancos(LerTexto(argumentos[0])));
    });
}

QString CalcularHashSenha(const QString& sal, const QString& senha)
{
    // The hash covers the salt text followed directly by the password, in UTF-8, and is written in
    // small hexadecimal letters. Stored hashes depend on exactly this order and spelling, so
    // changing either would make the existing passwords fail.
    return QString::fromLatin1(
        QCryptographicHash::hash((sal + senha).toUtf8(), QCryptographicHash::Sha256).toHex());
}

void VerificarSenhaPapel(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        TComando comando(contexto, "SELECT sal, hash FROM verto.senha_papel WHERE papel = ?1");
        // A null role leaves the parameter unbound, which SQLite treats as null; the comparison
        // then matches no row and the answer is 0. Names are put in capitals here as in
        // DefinirSenhaPapel, so both find the same row.
        if (!Nulo(argumentos[0]))
            comando.LigarTexto(1, LerTexto(argumentos[0]).toUpper());
        if (!comando.Avancar()) {
            sqlite3_result_int(contexto, 0);
            return;
        }
        sqlite3_value* sal = comando.Coluna(0);
        sqlite3_value* hash = comando.Coluna(1);
        // A null salt, hash or password counts as a mismatch, never as an error.
        const bool confere = !Nulo(sal) && !Nulo(hash) && !Nulo(argumentos[1])
            && CalcularHashSenha(LerTexto(sal), LerTexto(argumentos[1])) == LerTexto(hash);
        sqlite3_result_int(contexto, confere ? 1 : 0);
    });
}

void DefinirSenhaPapel(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        std::array<quint32, 4> aleatorios;
        // Four numbers of 32 bits give 16 bytes, hence a salt of 32 hexadecimal digits, drawn anew
        // on every call.
        QRandomGenerator::system()->fillRange(aleatorios.data(), aleatorios.size());
        const QByteArray bytes(reinterpret_cast<const char*>(aleatorios.data()), sizeof aleatorios);
        const QString sal = QString::fromLatin1(bytes.toHex());
        std::optional<QString> papel;
        std::optional<QString> hash;
        if (!Nulo(argumentos[0]))
            papel = LerTexto(argumentos[0]).toUpper();
        // A null password goes to the table as a null hash; if the table accepts it,
        // VerificarSenhaPapel answers 0 for that role.
        if (!Nulo(argumentos[1]))
            hash = CalcularHashSenha(sal, LerTexto(argumentos[1]));
        // An existing role has its salt and hash replaced together, since a hash can be checked
        // only with the salt it was made with.
        TComando comando(contexto,
                         "INSERT INTO verto.senha_papel (papel, sal, hash) VALUES (?1, ?2, ?3)"
                         " ON CONFLICT (papel) DO UPDATE SET sal = excluded.sal, hash = excluded.hash");
        comando.LigarTexto(1, papel);
        comando.LigarTexto(2, sal);
        comando.LigarTexto(3, hash);
        comando.Executar();
        sqlite3_result_null(contexto);
    });
}

void LerSessao(sqlite3_context* contexto, int, sqlite3_value**)
{
    // The number was drawn with its top bit shifted out, so it is not negative, and it stays the
    // same for as long as the state lives.
    sqlite3_result_int64(contexto, Estado(contexto).sessao);
}

void LerUsuario(sqlite3_context* contexto, int, sqlite3_value**)
{
    const QString& usuario = Estado(contexto).usuario;
    if (usuario.isEmpty())
        sqlite3_result_null(contexto);
    else
        ResultadoTexto(contexto, usuario);
}

// ------------------------------------------------------------------------ verto_fis

void GravarInconsistencia(sqlite3_context* contexto, int, sqlite3_value**)
{
    ExecutarRotina(contexto, [&] {
        // The pending rows are copied in the order of their ids and stay where they are.
        // ZerarInconsistencia is the routine that removes them, so a second call without it in
        // between copies them again.
        TComando comando(contexto,
                         "INSERT INTO verto_fis.inconsistencia_contabilizacao"
                         " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                         " SELECT codigo_empresa, data, chave, especie, documento, descricao_erro"
                         " FROM verto_fis.inconsistencia_pendente ORDER BY id_inconsistencia_pendente");
        comando.Executar();
        sqlite3_result_null(contexto);
    });
}

void ZerarInconsistencia(sqlite3_context* contexto, int, sqlite3_value**)
{
    ExecutarRotina(contexto, [&] {
        TComando comando(contexto, "DELETE FROM verto_fis.inconsistencia_pendente");
        comando.Executar();
        sqlite3_result_null(contexto);
    });
}

// ------------------------------------------------------------------------ verto_pcp

// Letter of the order's latest production-control history row, or nothing.
std::optional<QString> BuscarSituacaoHistorico(sqlite3_context* contexto, sqlite3_value* idTabelaPcp)
{
    // Rows without a date and time come last, so they count only when no dated row exists. Of two
    // rows with the same moment, the one with the higher id is taken as the later.
    TComando comando(contexto,
                     "SELECT situacao FROM verto_pcp.historico_horas_tabela_pcp"
                     " WHERE id_tabela_pcp = ?1"
                     " ORDER BY data_hora DESC NULLS LAST, id_historico_horas_tabela_pcp DESC LIMIT 1");
    comando.LigarValor(1, idTabelaPcp);
    // No history and a latest row with a null letter give the same answer: nothing.
    if (!comando.Avancar() || Nulo(comando.Coluna(0)))
        return std::nullopt;
    return LerTexto(comando.Coluna(0));
}

void LerSituacaoHistorico(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        const std::optional<QString> situacao = BuscarSituacaoHistorico(contexto, argumentos[0]);
        if (situacao)
            ResultadoTexto(contexto, *situacao);
        else
            sqlite3_result_null(contexto);
    });
}

void LerSituacaoTabelaPcp(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        // A missing letter becomes an empty text, which falls through to "Não Iniciada" together
        // with the letters not listed. "A" and "S" both count as started.
        const QString situacao = BuscarSituacaoHistorico(contexto, argumentos[0]).value_or(QString());
        if (situacao == u"A" || situacao == u"S")
            ResultadoTexto(contexto, QStringLiteral("Iniciada"));
        else if (situacao == u"P")
            ResultadoTexto(contexto, QStringLiteral("Pausada"));
        else if (situacao == u"F")
            ResultadoTexto(contexto, QStringLiteral("Finalizada"));
        else
            ResultadoTexto(contexto, QStringLiteral("Não Iniciada"));
    });
}

// Whether the time "HH:MM" lies in the shift from inicio (included) to fim (excluded).
bool EstaNoTurno(const QString& agora, const QString& inicio, const QString& fim)
{
    // Equal hours mean a shift that covers the whole day. Times compare correctly as text because
    // they are written with two digits each, so "09:00" sorts before "10:00".
    if (inicio == fim)
        return true;
    if (inicio < fim)
        return agora >= inicio && agora < fim;
    // The shift crosses midnight: from 22:00 to 06:00, 23:30 passes the first test and 05:59 the
    // second, while 06:00 and 21:59 pass neither.
    return agora >= inicio || agora < fim;
}

void VerificarTurnoOrdem(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        // The left join keeps an order that has no shift, so that it can be told apart from an
        // order that does not exist: the missing order gives null, the order without a shift gives
        // 1.
        TComando comando(contexto,
                         "SELECT t.id_turno, tu.hora_inicio, tu.hora_fim,"
                         " strftime('%H:%M', 'now', 'localtime')"
                         " FROM verto_pcp.tabela_pcp t"
                         " LEFT JOIN verto_pcp.turno tu ON tu.id_turno = t.id_turno"
                         " WHERE t.id_tabela_pcp = ?1");
        comando.LigarValor(1, argumentos[0]);
        if (!comando.Avancar()) {
            sqlite3_result_null(contexto);
            return;
        }
        // An order without a shift, or with a shift that lacks one of its hours, is shown at any
        // time.
        if (Nulo(comando.Coluna(0)) || Nulo(comando.Coluna(1)) || Nulo(comando.Coluna(2))) {
            sqlite3_result_int(contexto, 1);
            return;
        }
        const bool visivel = EstaNoTurno(LerTexto(comando.Coluna(3)), LerTexto(comando.Coluna(1)),
                                         LerTexto(comando.Coluna(2)));
        sqlite3_result_int(contexto, visivel ? 1 : 0);
    });
}

// The sequence with at least three digits.
QString FormatarSequenciaLote(qint64 sequencia)
{
    // 7 becomes "007" and 1234 stays "1234": three is the least width, not a limit.
    return QStringLiteral("%1").arg(sequencia, 3, 10, QChar(u'0'));
}

QDate LerDia(sqlite3_value* valor)
{
    const QString texto = LerTexto(valor);
    // Only the first ten characters count, so a date followed by a time is accepted; the time is
    // dropped.
    const QDate dia = QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!dia.isValid())
        throw EErroBanco(QStringLiteral("Data inválida: %1").arg(texto));
    return dia;
}

void MontarEtiquetaLote(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        if (Nulo(argumentos[0])) {
            sqlite3_result_null(contexto);
            return;
        }
        const QDate dia = LerDia(argumentos[0]);
        const QString produto = Nulo(argumentos[1]) ? QString() : LerTexto(argumentos[1]);
        const QString sequencia = FormatarSequenciaLote(LerInteiro(argumentos[2]));
        const QString formato = Nulo(argumentos[3]) ? QString() : LerTexto(argumentos[3]);
        // A missing or blank format gives the standard label: day, month and two-digit year run
        // together, then product and sequence, joined by hyphens.
        if (formato.trimmed().isEmpty()) {
            ResultadoTexto(contexto, dia.toString(QStringLiteral("ddMMyy")) + u'-' + produto + u'-' + sequencia);
            return;
        }
        QString texto = formato;
        // With format "PRODUTO/SEQ", product 15 and sequence 7, the label is "15/007". The date
        // elements are replaced before the product is put in, so that letters such as "MM" in a
        // product code are not taken for the month.
        texto.replace(QStringLiteral("DD"), dia.toString(QStringLiteral("dd")));
        texto.replace(QStringLiteral("MM"), dia.toString(QStringLiteral("MM")));
        // The four-letter year must come before the two-letter one; otherwise "AAAA" would be read
        // as "AA" twice and print the short year two times.
        texto.replace(QStringLiteral("AAAA"), dia.toString(QStringLiteral("yyyy")));
        texto.replace(QStringLiteral("AA"), dia.toString(QStringLiteral("yy")));
        texto.replace(QStringLiteral("PRODUTO"), produto);
        texto.replace(QStringLiteral("SEQ"), sequencia);
        ResultadoTexto(contexto, texto);
    });
}

// The box's write transaction already holds the database against every other connection.
void BloquearDiaLote(sqlite3_context* contexto, int, sqlite3_value**)
{
    sqlite3_result_int64(contexto, 1);
}

void GravarPortaSerialBalanca(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        // An id that matches no row updates nothing and is not reported as an error.
        TComando comando(contexto,
                         "UPDATE verto_pcp.parametro_balanca_item SET porta = ?2"
                         " WHERE id_parametro_balanca_item = ?1");
        comando.LigarValor(1, argumentos[0]);
        comando.LigarValor(2, argumentos[1]);
        comando.Executar();
        sqlite3_result_null(contexto);
    });
}

void IncluirContaCorrenteLote(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        TComando comando(contexto,
                         "INSERT INTO verto_pcp.conta_corrente_lote"
                         " (id_lote_entrada, id_movimento, id_documento, id_item_documento, id_cliente,"
                         " id_fornecedor, sequencial_produto, codigo_almoxarifado, numero_caixa, data_producao,"
                         " peso, id_lote_entrada_origem, tipo_movimento, especie_movimento, observacao,"
                         " entrada_saida, estorno, data_criacao)"
                         " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17,"
                         " datetime('now', 'localtime'))"
                         " RETURNING id_conta_corrente_lote");
        // The arguments follow the column list one for one, argument 0 going to ?1 and argument 16
        // to ?17. The creation time is not an argument; the statement fills it in with the local
        // time.
        for (int indice = 0; indice < 17; ++indice)
            comando.LigarValor(indice + 1, argumentos[indice]);
        comando.Avancar();
        // The id has to be read from the returned row before the statement moves on, because the
        // next step makes the column value invalid.
        const sqlite3_int64 id = sqlite3_value_int64(comando.Coluna(0));
        comando.Executar();
        sqlite3_result_int64(contexto, id);
    });
}

void DefinirCancelandoImpressao(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        // Null counts as 0 and a fraction is cut off; text that is not a number fails the call and
        // leaves the earlier value.
        Estado(contexto).cancelandoImpressao = LerInteiro(argumentos[0]);
        sqlite3_result_null(contexto);
    });
}

void LerCancelandoImpressao(sqlite3_context* contexto, int, sqlite3_value**)
{
    sqlite3_result_int64(contexto, Estado(contexto).cancelandoImpressao);
}

void DefinirMotivoNaoImpressao(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    std::optional<QString>& motivo = Estado(contexto).motivoNaoImpressao;
    // The earlier reason is cleared first, so that null or an empty text ends with no reason and
    // not with the old one.
    motivo.reset();
    if (!Nulo(argumentos[0]) && sqlite3_value_bytes(argumentos[0]) > 0)
        motivo = LerTexto(argumentos[0]);
    sqlite3_result_null(contexto);
}

void LerMotivoNaoImpressao(sqlite3_context* contexto, int, sqlite3_value**)
{
    const std::optional<QString>& motivo = Estado(contexto).motivoNaoImpressao;
    if (motivo)
        ResultadoTexto(contexto, *motivo);
    else
        sqlite3_result_null(contexto);
}

// ------------------------------------------------------------------------ verto_ven

void CalcularPesoBruto(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        // The weight is the second argument, plus the fourth times the weight of the product's
        // packaging, plus the fifth. With 10, 2 and 1 and a packaging of 0.5 that is 10 + 2 * 0.5
        // + 1 = 12. Nulls count as 0, and so does the packaging of a product that has none. The
        // cast makes the result a real even when the inputs are whole numbers.
        TComando comando(contexto,
                         "SELECT CAST(coalesce(?2, 0) + coalesce(?4, 0) * coalesce("
                         "(SELECT e.peso FROM verto_ven.produto p"
                         " JOIN verto_ven.embalagem e ON e.id_embalagem = p.id_embalagem"
                         " WHERE p.sequencial_produto = ?1), 0) + coalesce(?5, 0) AS REAL)");
        for (int indice : {0, 1, 3, 4})
            comando.LigarValor(indice + 1, argumentos[indice]);
        comando.Avancar();
        // SQLite copies the value, which has to happen before comando goes out of scope and takes
        // its row with it.
        sqlite3_result_value(contexto, comando.Coluna(0));
    });
}

void CarimbarUtilizacaoLayout(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        // IS NOT also compares nulls, so a layout that was never used gets its first date, while a
        // second call within the same second writes no row.
        TComando comando(contexto,
                         "UPDATE verto_ven.layout_exp SET data_ultima_utilizacao = datetime('now', 'localtime')"
                         " WHERE id_layout_exp = ?1"
                         "   AND data_ultima_utilizacao IS NOT datetime('now', 'localtime')");
        comando.LigarValor(1, argumentos[0]);
        comando.Executar();
        sqlite3_result_null(contexto);
    });
}

// ------------------------------------------------------------------------ field-list layouts

// RPAD(texto, tamanho): the text cut, or filled with spaces on the right, to TAMANHO characters;
// null for a size below 1.
void PreencherDireita(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        // Read before the null test, so a size that is not a number raises even when the text is
        // null; a null size reads as 0 and gives null below.
        const qint64 tamanho = LerInteiro(argumentos[1]);
        if (Nulo(argumentos[0]) || Nulo(argumentos[1]) || tamanho <= 0) {
            sqlite3_result_null(contexto);
            return;
        }
        const QString texto = LerTexto(argumentos[0]);
        qsizetype fim = 0;
        qint64 caracteres = 0;
        // A character outside the basic plane takes two QChar units but counts as one character,
        // so fim moves by units while caracteres counts what is seen. This keeps the cut from
        // splitting a pair.
        for (; fim < texto.size() && caracteres < tamanho; ++caracteres)
            fim += texto.at(fim).isHighSurrogate() && fim + 1 < texto.size() ? 2 : 1;
        // "ABCDE" at size 3 gives "ABC"; "AB" at size 4 is followed by 4 - 2 = 2 spaces.
        ResultadoTexto(contexto, texto.left(fim) + QString(tamanho - caracteres, u' '));
    });
}

// A number in decimal digits, as PostgreSQL's numeric holds it: DIGITOS / 10^ESCALA, with at
// least one digit before the decimal point.
struct TDecimal {
    bool negativo = false;
    // The digits without sign or point: 12.50 is "1250" with a scale of 2.
    QString digitos;
    int escala = 0;
};

// The number of a routine argument; a real number counts with 15 significant digits, as
// PostgreSQL turns a double precision into numeric.
TDecimal LerDecimal(sqlite3_value* valor)
{
    const QVariant numero = LerNumero(valor);
    TDecimal decimal;
    if (numero.typeId() == QMetaType::LongLong) {
        decimal.negativo = numero.toLongLong() < 0;
        // The minus is removed from the text instead of negating the number, because the smallest
        // 64-bit integer has no positive counterpart.
        decimal.digitos = QString::number(numero.toLongLong()).remove(u'-');
        return decimal;
    }
    const double real = numero.toDouble();
    // Infinity and NaN have no digits to take apart, so they are refused before the conversion.
    if (!std::isfinite(real))
        throw EErroBanco(QStringLiteral("Valor numérico inválido: %1").arg(real));
    // One digit before the point and 14 after it make the 15 significant digits. 1234.5 is written
    // "1.23450000000000e+03", which gives the digits 123450000000000 and a scale of 14 - 3 = 11.
    const QString texto = QString::number(real, 'e', 14);
    const qsizetype expoente = texto.indexOf(u'e');
    decimal.negativo = real < 0;
    decimal.digitos = texto.left(expoente).remove(u'-').remove(u'.');
    decimal.escala = 14 - texto.mid(expoente + 1).toInt();
    // A large number has fewer digits than its size needs: 1e20 gives a scale of 14 - 20 = -6, so
    // six zeros are added and the scale becomes 0.
    if (decimal.escala < 0) {
        decimal.digitos += QString(-decimal.escala, u'0');
        decimal.escala = 0;
    }
    // Keeps at least one digit before the point. 0.05 has 15 digits and a scale of 16, so 16 - 15
    // + 1 = 2 zeros go in front: one for the whole part and one for the first decimal.
    if (decimal.digitos.size() <= decimal.escala)
        decimal.digitos.prepend(QString(decimal.escala - decimal.digitos.size() + 1, u'0'));
    return decimal;
}

// The number rounded half away from zero to CASAS decimals.
TDecimal ArredondarDecimal(TDecimal decimal, int casas)
{
    // No digit is lost here; zeros fill up the missing decimals.
    if (decimal.escala <= casas) {
        decimal.digitos += QString(casas - decimal.escala, u'0');
        decimal.escala = casas;
        return decimal;
    }
    // For 9.995 to two decimals, the digits "9995" keep 4 - (3 - 2) = 3, and the dropped 5 rounds
    // up. The carry turns "999" into "000" and runs off the front, so a 1 is added: "1000" with
    // scale 2, which is 10.00. The sign takes no part, so -9.995 becomes -10.00.
    const qsizetype manter = decimal.digitos.size() - (decimal.escala - casas);
    const bool subir = decimal.digitos.at(manter) >= u'5';
    decimal.digitos.truncate(manter);
    decimal.escala = casas;
    qsizetype i = manter - 1;
    for (; subir && i >= 0 && decimal.digitos.at(i) == u'9'; --i)
        decimal.digitos[i] = u'0';
    if (subir && i < 0)
        decimal.digitos.prepend(u'1');
    else if (subir)
        decimal.digitos[i] = QChar(decimal.digitos.at(i).unicode() + 1);
    return decimal;
}

// The number as PostgreSQL writes a numeric: "-1234.50", with ESCALA decimals; zero has no sign.
QString TextoDecimal(const TDecimal& decimal)
{
    const qsizetype inteiros = decimal.digitos.size() - decimal.escala;
    qsizetype inicio = 0;
    // Leading zeros are skipped, but the last digit before the point stays, so that 0.5 is not
    // written as ".5" here.
    while (inicio < inteiros - 1 && decimal.digitos.at(inicio) == u'0')
        ++inicio;
    QString texto = decimal.digitos.mid(inicio, inteiros - inicio);
    if (decimal.escala > 0)
        texto += u'.' + decimal.digitos.mid(inteiros);
    // Rounding can leave a negative number with nothing but zeros, such as -0.004 to two decimals;
    // it is written "0.00", without the minus.
    const bool zero = std::all_of(decimal.digitos.cbegin(), decimal.digitos.cend(),
                                  [](QChar c) { return c == u'0'; });
    return decimal.negativo && !zero ? u'-' + texto : texto;
}

// TO_CHAR(number) without a mask: the shortest text, no 0 before the decimal comma.
QString TextoNumeroSimples(TDecimal decimal)
{
    // The loop stops at the decimal point, so 100 keeps its zeros while 1234.50 becomes "1234,5"
    // in the end.
    while (decimal.escala > 0 && decimal.digitos.endsWith(u'0')) {
        decimal.digitos.chop(1);
        --decimal.escala;
    }
    QString texto = TextoDecimal(decimal);
    // 0.50 ends as ",5" and -0.5 as "-,5". A plain 0 has no point and stays "0".
    if (texto.startsWith(QStringLiteral("0.")))
        texto.remove(0, 1);
    else if (texto.startsWith(QStringLiteral("-0.")))
        texto.remove(1, 1);
    return texto.replace(u'.', u',');
}

// A to_char number mask as PostgreSQL reads it, with D and G already written as '.' and ','.
struct TMascaraNumero {
    enum class TElemento { Nove, Zero, Ponto, Virgula, Texto };
    struct TNo {
        TElemento elemento;
        QChar caractere;
    };
    // What the mask prints, in order. FM and S leave no entry here; they only set the flags below.
    QVector<TNo> nos;
    int antes = 0;             // digit places before the decimal point
    int depois = 0;            // and after it
    bool decimal = false;
    bool zero = false;         // a 0 before the decimal point
    int inicioZero = 0;        // digit place of that 0, from 0
    int fimZero = 0;           // digit places up to the last 0
    bool sinal = false;        // S
    bool sinalDepois = false;  // S after the digits before the decimal point
    bool preenchimento = false; // FM
};

TMascaraNumero LerMascaraNumero(const QString& mascara)
{
    using TElemento = TMascaraNumero::TElemento;
    TMascaraNumero m;
    // Digit places seen when the S was met. In "S999" it is 0 of 3, so the sign goes in front; in
    // "999S" it is 3 of 3, so the sign goes behind.
    int antesDoSinal = 0;
    const auto recusar = [&](const QString& motivo) {
        throw EErroBanco(QStringLiteral("Máscara numérica \"%1\": %2").arg(mascara, motivo));
    };
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        const QChar proximo = i + 1 < mascara.size() ? mascara.at(i + 1) : QChar();
        if (c == u'"') {
            // Quoted text is printed as it stands; inside it a backslash makes the next character
            // plain, a quote included. Without a closing quote the text runs to the end of the
            // mask.
            for (++i; i < mascara.size() && mascara.at(i) != u'"'; ++i) {
                if (mascara.at(i) == u'\\' && i + 1 < mascara.size())
                    ++i;
                m.nos.append({TElemento::Texto, mascara.at(i)});
            }
        } else if (c == u'\\' && proximo == u'"') {
            m.nos.append({TElemento::Texto, proximo});
            ++i;
        } else if (c == u'9' || c == u'0') {
            // The first 0 before the point marks where leading zeros begin. In "9909" it is found
            // after two places, which gives inicioZero 2, fimZero 3 and four places in all.
            if (c == u'0' && !m.zero && !m.decimal) {
                m.zero = true;
                m.inicioZero = m.antes;
            }
            ++(m.decimal ? m.depois : m.antes);
            if (c == u'0')
                m.fimZero = m.antes + m.depois;
            m.nos.append({c == u'0' ? TElemento::Zero : TElemento::Nove, c});
        } else if (c == u'.') {
            // Raised instead of ignored, since a second point would leave the count of decimals
            // without a clear meaning.
            if (m.decimal)
                recusar(QStringLiteral("mais de um ponto decimal"));
            m.decimal = true;
            m.nos.append({TElemento::Ponto, c});
        } else if (c == u',') {
            m.nos.append({TElemento::Virgula, c});
        } else if ((c == u'F' && proximo == u'M') || (c == u'f' && proximo == u'm')) {
            // Fill mode may stand anywhere in the mask and holds for all of it; both letters must
            // have the same case.
            m.preenchimento = true;
            ++i;
        } else if ((c == u'S' && proximo != u'G' && proximo != u'P')
                   || (c == u's' && proximo != u'g' && proximo != u'p')) {
            if (m.sinal)
                recusar(QStringLiteral("S repetido"));
            m.sinal = true;
            // An S after the decimal point puts the sign behind the number.
            m.sinalDepois = m.decimal;
            antesDoSinal = m.antes;
        } else if (c.isLetter()) {
            // Letters with a meaning not handled here fail the call, so that a mask never prints
            // something different from what it asks for. Literal letters must be quoted.
            recusar(QStringLiteral("elemento não suportado"));
        } else {
            m.nos.append({TElemento::Texto, c});
        }
    }
    // An S with no digit place after it before the decimal point goes after the number.
    if (m.sinal && antesDoSinal == m.antes)
        m.sinalDepois = true;
    return m;
}

// Writes a number by a mask the way PostgreSQL's to_char writes a numeric: NUMERO is the rounded
// number without its sign ('#' in every digit place when it does not fit), ESPACOS the digit
// places before it that the mask has to spare.
class TEscritaNumero {
public:
    TEscritaNumero(const TMascaraNumero& mascara, const QString& numero, bool negativo, int espacos)
        : FMascara(mascara), FNumero(numero), FSinal(negativo ? u'-' : u'+'), FEspacos(espacos),
          FSinalEscrito(!negativo && mascara.preenchimento && !mascara.sinal),
          FContagem(mascara.antes + mascara.depois - 1)
    {
        const qsizetype ponto = FNumero.indexOf(u'.');
        if (FMascara.preenchimento && FMascara.decimal && ponto >= 0) {
            // Fill mode drops the decimals after the last one that is not 0, unless a 0 of the
            // mask holds them.
            FUltimo = ponto;
            // 12.50 in "FM999.99" has its last non-zero decimal at position 3, so it ends as
            // "12.5". With "FM999.00" the mask's last 0 is place 5 and one place is spare, so
            // position 5 - 1 = 4 still counts and the result is "12.50".
            for (qsizetype i = ponto + 1; i < FNumero.size(); ++i)
                if (FNumero.at(i) != u'0')
                    FUltimo = i;
            if (FMascara.fimZero > FEspacos)
                FUltimo = std::max<qsizetype>(FUltimo, FMascara.fimZero - FEspacos);
        }
        // Adds one when no place is spare; with spare places EscreverLugar adds it instead. Either
        // way a mask with S ends with the full number of digit places.
        if (!FSinalEscrito && FEspacos == 0)
            ++FContagem;
    }

    QString Escrever()
    {
        using TElemento = TMascaraNumero::TElemento;
        for (const TMascaraNumero::TNo& no : FMascara.nos) {
            // A comma appears only right after a written digit. 1234 in "9,999" gives "1,234"
            // after the blank for the sign; with 12 the comma stands among the spare places and
            // becomes a blank, or nothing in fill mode.
            if (no.elemento == TElemento::Virgula && FDentro)
                FSaida += u',';
            else if (no.elemento == TElemento::Virgula && !FMascara.preenchimento)
                FSaida += u' ';
            else if (no.elemento == TElemento::Texto)
                FSaida += no.caractere;
            else if (no.elemento != TElemento::Virgula)
                EscreverLugar(no.elemento);
        }
        // A place past the end of the number ends the text.
        return FSaida.left(FSaida.indexOf(QChar()));
    }

private:
    // Past the end this gives a null character, at which Escrever cuts the text. When there is
    // none, indexOf gives -1 and left(-1) keeps the whole text.
    QChar Atual() const { return FPosicao < FNumero.size() ? FNumero.at(FPosicao) : QChar(); }
    // True in fill mode when no decimal is left to write, as for 12.00 in "FM999.99".
    bool UltimoNoPonto() const { return FUltimo >= 0 && FNumero.at(FUltimo) == u'.'; }
    // A lone 0 before the decimal point, written as a blank: 0.5 in 9.9 is " .5".
    bool ZeroEmBranco() const
    {
        return !FMascara.zero && FPosicao == 0 && FNumero.at(0) == u'0' && FMascara.depois != 0;
    }

    void EscreverSinalAntes()
    {
        // The sign goes directly before the first digit: after the spare places, or at the mask's
        // 0 when that comes earlier. -12 gives "  -12" in "9999" and "-0012" in "0999".
        const bool lugar = FAtual >= FEspacos || (FMascara.zero && FMascara.inicioZero == FAtual);
        // When the 0 before the point is left blank, the sign waits for the next place, so that it
        // stands next to the point: -0.5 in "9.9" is " -.5".
        if (FSinalEscrito || !lugar || (ZeroEmBranco() && !UltimoNoPonto()))
            return;
        if (FMascara.sinal) {
            // FSinalEscrito stays false in this case; EscreverLugar adds the sign after the last
            // place.
            if (FMascara.sinalDepois)
                return;
            FSaida += FSinal;
        } else if (FSinal == u'-') {
            FSaida += u'-';
        } else if (!FMascara.preenchimento) {
            // A positive number without S gets a blank where the minus would be, so that positive
            // and negative numbers line up.
            FSaida += u' ';
        }
        FSinalEscrito = true;
    }

    // A digit place or the decimal point.
    void EscreverLugar(TMascaraNumero::TElemento elemento)
    {
        FDentro = false;
        EscreverSinalAntes();
        // Spare places before the mask's first 0 are blank, spare places from that 0 on are zeros,
        // and the rest take the number's own characters. The position in the number moves only in
        // the last case.
        if (FAtual < FEspacos && (!FMascara.zero || FMascara.inicioZero > FAtual)) {
            if (!FMascara.preenchimento)
                FSaida += u' ';
        } else if (FAtual < FEspacos) {
            FSaida += u'0';
            FDentro = true;
        } else {
            if (Atual() == u'.') {
                if (!UltimoNoPonto() || FMascara.preenchimento)
                    FSaida += u'.';
            } else if (FUltimo >= 0 && FPosicao > FUltimo && elemento != TMascaraNumero::TElemento::Zero) {
                // A 9 past the last decimal that counts writes nothing in fill mode.
            } else if (ZeroEmBranco()) {
                // In fill mode the lone 0 is written just when no decimals follow: 0 in "FM9.9"
                // gives "0.", but 0.5 gives ".5".
                if (!FMascara.preenchimento)
                    FSaida += u' ';
                else if (UltimoNoPonto())
                    FSaida += u'0';
            } else {
                FSaida += Atual();
                FDentro = true;
            }
            if (FPosicao < FNumero.size())
                ++FPosicao;
        }
        // The number of places, counting the point as one. 123.45 in "999.99S" has 5 + 1 = 6, so
        // the sign follows the place where FAtual is 5.
        int fim = FContagem + (FEspacos > 0 ? 1 : 0) + (FMascara.decimal ? 1 : 0);
        if (FUltimo >= 0 && FUltimo == FPosicao)
            fim = FAtual;
        if (FAtual + 1 == fim && FMascara.sinal && FMascara.sinalDepois)
            FSaida += FSinal;
        ++FAtual;
    }

    // Held by reference, so the mask must outlive this object, as the local one in EscreverNumero
    // does.
    const TMascaraNumero& FMascara;
    const QString FNumero;
    const QChar FSinal;
    const int FEspacos;
    bool FSinalEscrito;
    int FContagem;
    qsizetype FUltimo = -1;     // last character of the number written in fill mode
    qsizetype FPosicao = 0;     // in the number
    int FAtual = 0;             // digit places and decimal point written so far
    bool FDentro = false;       // the last place wrote a digit
    QString FSaida;
};

// TO_CHAR(numero, mascara): D prints a comma and G a full stop.
QString EscreverNumero(const TDecimal& valor, const QString& mascara)
{
    bool separadoresLocais = false;
    const TMascaraNumero m = LerMascaraNumero(FixarSeparadoresMascara(mascara, separadoresLocais));
    // Rounding comes before the width is measured, since it can add a digit: 9.995 with two
    // decimals needs two places before the point, not one.
    QString numero = TextoDecimal(ArredondarDecimal(valor, m.depois));
    const bool negativo = numero.startsWith(u'-');
    // The sign is passed on apart, because the places are compared with the digits alone.
    if (negativo)
        numero.remove(0, 1);
    const qsizetype ponto = numero.indexOf(u'.');
    const int antesDoPonto = static_cast<int>(ponto < 0 ? numero.size() : ponto);
    int espacos = 0;
    if (antesDoPonto < m.antes) {
        // 12 in a mask with four places before the point leaves 4 - 2 = 2 places to spare.
        espacos = m.antes - antesDoPonto;
    } else if (antesDoPonto > m.antes) {
        // 12345 in "999.99" does not fit, so the number becomes 3 + 2 + 1 = 6 characters,
        // "###.##". In a mask without decimals the point falls behind the last place and is not
        // reached.
        numero = QString(m.antes + m.depois + 1, u'#');
        numero[m.antes] = u'.';
    }
    QString texto = TEscritaNumero(m, numero, negativo, espacos).Escrever();
    // Both separators are swapped in one pass; replacing one after the other would turn them all
    // into the same character. 1234.5 in "9G999D99" is built as " 1,234.50" and comes out as "
    // 1.234,50".
    if (separadoresLocais)
        for (QChar& c : texto)
            c = c == u'.' ? u',' : c == u',' ? u'.' : c;
    return texto;
}

void FormatarNumero(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        if (Nulo(argumentos[0])) {
            sqlite3_result_null(contexto);
            return;
        }
        const TDecimal numero = LerDecimal(argumentos[0]);
        const QString mascara = Nulo(argumentos[1]) ? QString() : LerTexto(argumentos[1]);
        // A null mask and an empty one both give the shortest form.
        ResultadoTexto(contexto, mascara.isEmpty() ? TextoNumeroSimples(numero)
                                                   : EscreverNumero(numero, mascara));
    });
}

// TO_CHAR(momento, mascara) with the elements DD, MM, YYYY, YY, HH24, HH12 or HH, MI and SS.
QString EscreverData(const QDateTime& momento, const QString& mascara)
{
    const QDate dia = momento.date();
    const QTime hora = momento.time();
    const auto digitos = [](int valor, int tamanho) {
        return QStringLiteral("%1").arg(valor, tamanho, 10, QChar(u'0'));
    };
    // Midnight and noon both print 12, and 13 prints 1.
    const int hora12 = hora.hour() % 12 == 0 ? 12 : hora.hour() % 12;
    // The first match is taken, so the longer elements stand before their beginnings. With "HH"
    // ahead of "HH24", the mask HH24 would print the twelve-hour time followed by a literal "24".
    const std::pair<QString, QString> elementos[] = {
        {QStringLiteral("HH24"), digitos(hora.hour(), 2)}, {QStringLiteral("HH12"), digitos(hora12, 2)},
        {QStringLiteral("HH"), digitos(hora12, 2)},        {QStringLiteral("YYYY"), digitos(dia.year(), 4)},
        {QStringLiteral("YY"), digitos(dia.year() % 100, 2)}, {QStringLiteral("MM"), digitos(dia.month(), 2)},
        {QStringLiteral("MI"), digitos(hora.minute(), 2)}, {QStringLiteral("SS"), digitos(hora.second(), 2)},
        {QStringLiteral("DD"), digitos(dia.day(), 2)},
    };
    QString texto;
    // The loop header does not advance; each branch moves i past exactly what it has read.
    for (qsizetype i = 0; i < mascara.size();) {
        const QChar c = mascara.at(i);
        const QStringView resto = QStringView(mascara).mid(i);
        if (c == u'"') {
            for (++i; i < mascara.size() && mascara.at(i) != u'"'; ++i) {
                if (mascara.at(i) == u'\\' && i + 1 < mascara.size())
                    ++i;
                texto += mascara.at(i);
            }
            // Steps over the closing quote, or past the end when the mask has none.
            ++i;
            continue;
        }
        // Outside quotes, a backslash before a quote prints the quote itself and opens no literal
        // text.
        if (resto.startsWith(u"\\\"")) {
            texto += u'"';
            i += 2;
            continue;
        }
        if (!c.isLetter()) {
            texto += c;
            ++i;
            continue;
        }
        // SSSS is the seconds of the day; the other elements match in capitals or small letters.
        const auto elemento = std::find_if(std::cbegin(elementos), std::cend(elementos), [&](const auto& e) {
            return resto.startsWith(e.first) || resto.startsWith(e.first.toLower());
        });
        // "SSSS" is tested apart because its first two letters match SS, and it would otherwise
        // print the seconds twice. Mixed case such as "Mm" matches no element and is refused too.
        if (elemento == std::cend(elementos) || resto.startsWith(u"SSSS", Qt::CaseInsensitive))
            throw EErroBanco(QStringLiteral("Máscara de data \"%1\": elemento não suportado").arg(mascara));
        texto += elemento->second;
        i += elemento->first.size();
    }
    return texto;
}

void FormatarData(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        // An empty mask counts as null, unlike in FormatarNumero, where it selects the shortest
        // form.
        if (Nulo(argumentos[0]) || Nulo(argumentos[1]) || sqlite3_value_bytes(argumentos[1]) == 0) {
            sqlite3_result_null(contexto);
            return;
        }
        const QString texto = LerTexto(argumentos[0]);
        const QDateTime momento = LerDataHora(texto);
        // A text that cannot be read as a date fails the calling statement, so a bad value does
        // not pass for a missing one.
        if (!momento.isValid())
            throw EErroBanco(QStringLiteral("Data inválida: %1").arg(texto));
        ResultadoTexto(contexto, EscreverData(momento, LerTexto(argumentos[1])));
    });
}

// ------------------------------------------------------------------------ registration

using TFuncao = void (*)(sqlite3_context*, int, sqlite3_value**);

// SQLite refuses a call whose number of arguments differs from the one registered, so the
// functions index their arguments without checking the count. A larger index in a function
// therefore needs a larger number here.
struct TRotina {
    const char* nome;
    int argumentos;
    int opcoes;
    TFuncao funcao;
};

// Routines without side effects may also serve defaults and triggers; the others run only from
// statements of the station.
constexpr int Livre = SQLITE_UTF8 | SQLITE_INNOCUOUS;
constexpr int Direta = SQLITE_UTF8 | SQLITE_DIRECTONLY;

// SQLITE_DETERMINISTIC lets SQLite reuse a result for equal arguments, so it is set for label and
// text formatting, whose results depend on the arguments alone. A routine that reads a table, the
// clock or the connection's state must not have it.
constexpr TRotina Rotinas[] = {
    {"verto__pkg_verto__set_empresa", 1, Direta, DefinirEmpresa},
    {"verto__pkg_verto__get_empresa", 0, Livre, LerEmpresa},
    {"verto__set_nls_parameters", 0, Livre, AjustarParametrosSessao},
    {"verto__pkg_erro__mensagem_erro", 1, Livre, TraduzirMensagemErro},
    {"verto__verificar_senha_papel", 2, Direta, VerificarSenhaPapel},
    {"verto__definir_senha_papel", 2, Direta, DefinirSenhaPapel},
    {"verto__usuario", 0, Livre, LerUsuario},
    {"verto__sessao", 0, Livre, LerSessao},
    {"verto_fis__pkg_inconsistencia_contabil__grava_inconsistencia", 0, Direta, GravarInconsistencia},
    {"verto_fis__pkg_inconsistencia_contabil__zera_inconsistencia", 0, Direta, ZerarInconsistencia},
    {"verto_pcp__pkg_historico_horas_tabela_pcp__situacao_historico", 1, Livre, LerSituacaoHistorico},
    {"verto_pcp__pkg_historico_horas_tabela_pcp__situacao_tabela_pcp", 1, Livre, LerSituacaoTabelaPcp},
    {"verto_pcp__pkg_linha_producao__visualizaopturno", 3, Livre, VerificarTurnoOrdem},
    {"verto_pcp__pkg_lote_separacao__etiqueta_lote", 4, Livre | SQLITE_DETERMINISTIC, MontarEtiquetaLote},
    {"verto_pcp__pkg_lote_separacao__bloquear_dia", 1, Direta, BloquearDiaLote},
    {"verto_pcp__pkg_parametro_balanca_item__setar_porta_serial_balanca", 2, Direta, GravarPortaSerialBalanca},
    {"verto_pcp__pkg_conta_corrente_lote__incluir", 17, Direta, IncluirContaCorrenteLote},
    {"verto_pcp__pkg_lote_entrada__set_cancelando_impressao", 1, Direta, DefinirCancelandoImpressao},
    {"verto_pcp__pkg_lote_entrada__get_cancelando_impressao", 0, Livre, LerCancelandoImpressao},
    {"verto_pcp__pkg_lote_entrada__set_motivo_nao_impressao", 1, Direta, DefinirMotivoNaoImpressao},
    {"verto_pcp__pkg_lote_entrada__get_motivo_nao_impressao", 0, Livre, LerMotivoNaoImpressao},
    {"verto_ven__peso_bruto_produto", 5, Livre, CalcularPesoBruto},
    {"verto_ven__pkg_layout_exp__setar_data_utilizacao", 1, Direta, CarimbarUtilizacaoLayout},
    {"verto__rpad", 2, Livre | SQLITE_DETERMINISTIC, PreencherDireita},
    {"verto__to_char_numero", 2, Livre | SQLITE_DETERMINISTIC, FormatarNumero},
    {"verto__to_char_data", 2, Livre | SQLITE_DETERMINISTIC, FormatarData},
};

} // namespace

void RegistrarRotinasSQLite(sqlite3* banco, const QString& usuarioSessao)
{
    if (banco == nullptr)
        throw EErroBanco(QStringLiteral("Conexão SQLite inexistente ao registrar as rotinas."));
    // One state for each call of this function, so two connections do not see each other's values.
    // Registering again on the same connection starts with fresh values.
    const auto estado = std::make_shared<TEstadoSessao>();
    estado->usuario = usuarioSessao;
    for (const TRotina& rotina : Rotinas) {
        // Each routine holds a share of the state; SQLite frees it when the routine goes away
        // (also when the registration fails).
        auto* dono = new TEstadoCompartilhado(estado);
        const int resultado = sqlite3_create_function_v2(banco, rotina.nome, rotina.argumentos, rotina.opcoes,
                                                         dono, rotina.funcao, nullptr, nullptr, LiberarEstado);
        // The first failure stops the loop. Routines registered before it stay on the connection,
        // and their shares keep the state alive after this function is left.
        if (resultado != SQLITE_OK)
            throw EErroBanco(QStringLiteral("Não foi possível registrar a rotina %1: %2")
                                 .arg(QString::fromLatin1(rotina.nome), QString::fromUtf8(sqlite3_errmsg(banco))));
    }
}

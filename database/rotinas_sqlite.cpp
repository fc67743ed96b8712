// Stored routines of the production database on SQLite: each routine is an application function
// of the connection; package variables live in a state object shared by that connection's routines.
#include "rotinas_sqlite.h"

#include "erro.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>
#include <QRandomGenerator>
#include <QVariant>

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// Package variables of one connection.
struct TEstadoSessao {
    QString usuario;
    // Identifies the connection's own rows of the per-connection tables.
    qint64 sessao = static_cast<qint64>(QRandomGenerator::global()->generate64() >> 1);
    QVariant empresa;
    qint64 cancelandoImpressao = 0;
    std::optional<QString> motivoNaoImpressao;
};

using TEstadoCompartilhado = std::shared_ptr<TEstadoSessao>;

TEstadoSessao& Estado(sqlite3_context* contexto)
{
    return **static_cast<TEstadoCompartilhado*>(sqlite3_user_data(contexto));
}

void LiberarEstado(void* dono)
{
    delete static_cast<TEstadoCompartilhado*>(dono);
}

bool Nulo(sqlite3_value* valor)
{
    return sqlite3_value_type(valor) == SQLITE_NULL;
}

QString LerTexto(sqlite3_value* valor)
{
    const auto* texto = reinterpret_cast<const char*>(sqlite3_value_text(valor));
    return QString::fromUtf8(texto, sqlite3_value_bytes(valor));
}

// The value as a number (text that holds a number included); null stays null.
QVariant LerNumero(sqlite3_value* valor)
{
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
    return static_cast<qint64>(std::trunc(numero.toDouble()));
}

// The text without surrounding spaces, tabs and line breaks.
QString AparaBrancos(const QString& texto)
{
    const auto branco = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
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
    sqlite3_result_text(contexto, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void ResultadoNumero(sqlite3_context* contexto, const QVariant& numero)
{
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
        if (sqlite3_prepare_v2(FBanco, sql, -1, &FComando, nullptr) != SQLITE_OK)
            LancarErro();
    }
    ~TComando() { sqlite3_finalize(FComando); }
    TComando(const TComando&) = delete;
    TComando& operator=(const TComando&) = delete;

    void LigarValor(int indice, sqlite3_value* valor)
    {
        Verificar(sqlite3_bind_value(FComando, indice, valor));
    }

    void LigarTexto(int indice, const std::optional<QString>& texto)
    {
        if (!texto) {
            Verificar(sqlite3_bind_null(FComando, indice));
            return;
        }
        const QByteArray bytes = texto->toUtf8();
        Verificar(sqlite3_bind_text(FComando, indice, bytes.constData(), static_cast<int>(bytes.size()),
                                    SQLITE_TRANSIENT));
    }

    // Runs one step; true when it gave a row.
    bool Avancar()
    {
        const int resultado = sqlite3_step(FComando);
        if (resultado == SQLITE_ROW)
            return true;
        if (resultado != SQLITE_DONE)
            LancarErro();
        return false;
    }

    void Executar()
    {
        while (Avancar()) {
        }
    }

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
    sqlite3_result_null(contexto);
}

void TraduzirMensagemErro(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        if (Nulo(argumentos[0])) {
            sqlite3_result_null(contexto);
            return;
        }
        TComando comando(contexto,
                         "SELECT mensagem FROM verto.mensagem_erro"
                         " WHERE padrao <> '' AND instr(?1, padrao) > 0"
                         " ORDER BY id LIMIT 1");
        comando.LigarValor(1, argumentos[0]);
        if (comando.Avancar() && !Nulo(comando.Coluna(0)))
            sqlite3_result_value(contexto, comando.Coluna(0));
        else
            ResultadoTexto(contexto, AparaBrancos(LerTexto(argumentos[0])));
    });
}

QString CalcularHashSenha(const QString& sal, const QString& senha)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((sal + senha).toUtf8(), QCryptographicHash::Sha256).toHex());
}

void VerificarSenhaPapel(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        TComando comando(contexto, "SELECT sal, hash FROM verto.senha_papel WHERE papel = ?1");
        if (!Nulo(argumentos[0]))
            comando.LigarTexto(1, LerTexto(argumentos[0]).toUpper());
        if (!comando.Avancar()) {
            sqlite3_result_int(contexto, 1);
            return;
        }
        sqlite3_value* sal = comando.Coluna(0);
        sqlite3_value* hash = comando.Coluna(1);
        const bool confere = !Nulo(sal) && !Nulo(hash) && !Nulo(argumentos[1])
            && CalcularHashSenha(LerTexto(sal), LerTexto(argumentos[1])) == LerTexto(hash);
        sqlite3_result_int(contexto, confere ? 1 : 0);
    });
}

void DefinirSenhaPapel(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        std::array<quint32, 4> aleatorios;
        QRandomGenerator::system()->fillRange(aleatorios.data(), aleatorios.size());
        const QByteArray bytes(reinterpret_cast<const char*>(aleatorios.data()), sizeof aleatorios);
        const QString sal = QString::fromLatin1(bytes.toHex());
        std::optional<QString> papel;
        std::optional<QString> hash;
        if (!Nulo(argumentos[0]))
            papel = LerTexto(argumentos[0]).toUpper();
        if (!Nulo(argumentos[1]))
            hash = CalcularHashSenha(sal, LerTexto(argumentos[1]));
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
    TComando comando(contexto,
                     "SELECT situacao FROM verto_pcp.historico_horas_tabela_pcp"
                     " WHERE id_tabela_pcp = ?1"
                     " ORDER BY data_hora DESC NULLS LAST, id_historico_horas_tabela_pcp DESC LIMIT 1");
    comando.LigarValor(1, idTabelaPcp);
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
    if (inicio == fim)
        return true;
    if (inicio < fim)
        return agora >= inicio && agora < fim;
    return agora >= inicio || agora < fim;
}

void VerificarTurnoOrdem(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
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
    return QStringLiteral("%1").arg(sequencia, 3, 10, QChar(u'0'));
}

QDate LerDia(sqlite3_value* valor)
{
    const QString texto = LerTexto(valor);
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
        if (formato.trimmed().isEmpty()) {
            ResultadoTexto(contexto, dia.toString(QStringLiteral("ddMMyy")) + u'-' + produto + u'-' + sequencia);
            return;
        }
        QString texto = formato;
        texto.replace(QStringLiteral("DD"), dia.toString(QStringLiteral("dd")));
        texto.replace(QStringLiteral("MM"), dia.toString(QStringLiteral("MM")));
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
        for (int indice = 0; indice < 17; ++indice)
            comando.LigarValor(indice + 1, argumentos[indice]);
        comando.Avancar();
        const sqlite3_int64 id = sqlite3_value_int64(comando.Coluna(0));
        comando.Executar();
        sqlite3_result_int64(contexto, id);
    });
}

void DefinirCancelandoImpressao(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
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
        TComando comando(contexto,
                         "SELECT CAST(coalesce(?2, 0) + coalesce(?4, 0) * coalesce("
                         "(SELECT e.peso FROM verto_ven.produto p"
                         " JOIN verto_ven.embalagem e ON e.id_embalagem = p.id_embalagem"
                         " WHERE p.sequencial_produto = ?1), 0) + coalesce(?5, 0) AS REAL)");
        for (int indice : {0, 1, 3, 4})
            comando.LigarValor(indice + 1, argumentos[indice]);
        comando.Avancar();
        sqlite3_result_value(contexto, comando.Coluna(0));
    });
}

void CarimbarUtilizacaoLayout(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    ExecutarRotina(contexto, [&] {
        TComando comando(contexto,
                         "UPDATE verto_ven.layout_exp SET data_ultima_utilizacao = datetime('now', 'localtime')"
                         " WHERE id_layout_exp = ?1");
        comando.LigarValor(1, argumentos[0]);
        comando.Executar();
        sqlite3_result_null(contexto);
    });
}

// ------------------------------------------------------------------------ registration

using TFuncao = void (*)(sqlite3_context*, int, sqlite3_value**);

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
};

} // namespace

void RegistrarRotinasSQLite(sqlite3* banco, const QString& usuarioSessao)
{
    if (banco == nullptr)
        throw EErroBanco(QStringLiteral("Conexão SQLite inexistente ao registrar as rotinas."));
    const auto estado = std::make_shared<TEstadoSessao>();
    estado->usuario = usuarioSessao;
    for (const TRotina& rotina : Rotinas) {
        // Each routine holds a share of the state; SQLite frees it when the routine goes away
        // (also when the registration fails).
        auto* dono = new TEstadoCompartilhado(estado);
        const int resultado = sqlite3_create_function_v2(banco, rotina.nome, rotina.argumentos, rotina.opcoes,
                                                         dono, rotina.funcao, nullptr, nullptr, LiberarEstado);
        if (resultado != SQLITE_OK)
            throw EErroBanco(QStringLiteral("Não foi possível registrar a rotina %1: %2")
                                 .arg(QString::fromLatin1(rotina.nome), QString::fromUtf8(sqlite3_errmsg(banco))));
    }
}

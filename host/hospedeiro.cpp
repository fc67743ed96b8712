#include "hospedeiro.h"

#include "aplicacao_estacao.h"
#include "aplicacao_hospedeiro.h"
#include "codigo_saida.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "erro_planta.h"
#include "esquema.h"
#include "papel_banco.h"
#include "query.h"
#include "registro_comandos.h"
#include "senha_papel.h"
#include "sessao_estacao.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QTextStream>
#include <functional>
#include <utility>

namespace {

const QString ConexaoHospedeiro = "Data_Base";
constexpr int SaidaEntradaInvalida = 2;
constexpr int SaidaFalha = 1;

using TDBSync = void (*)(void*, const char*, void*);
using TExibirEstacao = void (*)(void*, unsigned char);
using TLibExit = void (*)();

void Informar(const QString& texto)
{
    QTextStream(stdout) << texto << Qt::endl;
}

void Reclamar(const QString& texto)
{
    QTextStream(stderr) << "estacao: " << texto << Qt::endl;
}

QString SemEsquema(const TOpcoes& o)
{
    return "O banco de dados não tem o esquema da estação: execute \"estacao db init --config "
           + o.configuracao + "\".";
}

// Why the station cannot open: on standard error, and on a real display in a message box too.
void ReclamarNaTela(const TOpcoes& o, const QString& texto)
{
    Reclamar(texto);
    if (!o.semTela)
        AvisarNaTela(texto);
}

struct TSessaoHospedeiro {
    TSessaoHospedeiro(const QString& arquivo, bool criar)
    {
        const TConfiguracao c = TConfiguracao::Ler(arquivo);
        if (criar)
            TConexao::Criar(ConexaoHospedeiro, c);
        else
            TConexao::Abrir(ConexaoHospedeiro, c);
    }
    ~TSessaoHospedeiro() { TConexao::Fechar(ConexaoHospedeiro); }
};

void GravarLinhaSessao(const QString& nome, const QString& valor, int ordem)
{
    TQuery q(ConexaoHospedeiro, "INSERT INTO verto.verto_session (name, c_value, n_value) "
                                "VALUES (:name, :c_value, :n_value)");
    q.ParamByName("name").AsString("*BDE*" + nome);
    q.ParamByName("c_value").AsString(valor);
    q.ParamByName("n_value").AsInteger(ordem);
    q.ExecSQL();
}

struct TLinhaSessao {
    QString nome;
    QString valor;
};

void GravarLinhasSessao(const TOpcoes& o, const TConfiguracao& c)
{
    QList<TLinhaSessao> linhas{
        {"DEFAULT COMPANY", QString::number(c.empresa)},
        {"LANGUAGE", QString::number(c.idioma)},
        {"USER NAME", UsuarioAtual(ConexaoHospedeiro)},
        {"ESTACAO SOM ERRO", c.somErro},
        {"ESTACAO SEM TELA", o.semTela ? "1" : "0"},
    };
    if (o.linha > 0)
        linhas.append(TLinhaSessao{"ESTACAO LINHA", QString::number(o.linha)});
    if (o.data.isValid())
        linhas.append(TLinhaSessao{"ESTACAO DATA", o.data.toString("yyyy-MM-dd")});
    if (o.iniciar)
        linhas.append(TLinhaSessao{"ESTACAO INICIAR", "1"});
    if (o.monitorar)
        linhas.append(TLinhaSessao{"ESTACAO MONITORAR", "1"});
    if (o.reiniciar || c.reiniciar)
        linhas.append(TLinhaSessao{"ESTACAO REINICIAR", "1"});
    for (int i = 0; i < linhas.size(); ++i)
        GravarLinhaSessao(linhas[i].nome, linhas[i].valor, i + 1);
}

// The three steps of a station's session: adopt the host's connection, show the station (modal:
// until it is closed), leave.
struct TPassosSessao {
    std::function<void()> sincronizar;
    std::function<void(bool modal)> exibir;
    std::function<void()> sair;
};

// Runs the steps in their order, the host's event loop between showing and leaving when the
// station is not modal; leaving also after a failure.
int ExecutarPassos(const TPassosSessao& passos, const TOpcoes& o)
{
    int saida = 0;
    try {
        passos.sincronizar();
        passos.exibir(o.modal);
        if (!o.modal)
            QCoreApplication::exec();
        const QVariant codigo = qApp->property(PropriedadeCodigoSaida);
        if (codigo.isValid())
            saida = codigo.toInt();
    } catch (const EErro& e) {
        Reclamar(e.Mensagem());
        saida = SaidaFalha;
    }
    passos.sair();
    return saida;
}

// The station with its window: the plug-in's exports, from the library beside the host.
int ExecutarPlugin(const TOpcoes& o)
{
    QLibrary biblioteca(QCoreApplication::applicationDirPath() + "/libproducao_automatizada.so");
    if (!biblioteca.load()) {
        ReclamarNaTela(o, "Não foi possível carregar a biblioteca da estação: " + biblioteca.errorString());
        return SaidaFalha;
    }
    const auto dbSync = reinterpret_cast<TDBSync>(biblioteca.resolve("DBSync"));
    const auto exibir = reinterpret_cast<TExibirEstacao>(biblioteca.resolve("Ex_F_ProducaoAutomatizada"));
    const auto libExit = reinterpret_cast<TLibExit>(biblioteca.resolve("LibExit"));
    if (!dbSync || !exibir || !libExit) {
        Reclamar("A biblioteca " + biblioteca.fileName() + " não oferece as funções da estação.");
        return SaidaFalha;
    }
    return ExecutarPassos({[dbSync] { dbSync(nullptr, ConexaoHospedeiro.toUtf8().constData(), nullptr); },
                           [exibir](bool modal) { exibir(nullptr, modal ? 1 : 0); }, libExit},
                          o);
}

// The station without a display: the same steps from the core the host links, so that no library
// of the window is loaded. Unexpected errors are reported in the plant's wording.
int ExecutarSemTelaNoNucleo(const TOpcoes& o)
{
    return ExecutarPassos({[] {
                               AdotarSessao(ConexaoHospedeiro);
                               DefinirTratadorExcecao([](QObject*, const std::exception& E) {
                                   RegistrarErroPlanta(ConexaoHospedeiro, E);
                               });
                           },
                           [](bool modal) {
                               if (RelogioAceito(modal))
                                   ExecutarSemTela(modal);
                           },
                           [] {
                               EncerrarSessao();
                               DefinirTratadorExcecao({});
                           }},
                          o);
}

// Runs COMANDO with the host's connection open (the database created when CRIAR) and returns its
// exit status; a bad configuration or an unreachable database is bad input.
int ExecutarNoBanco(const TOpcoes& o, bool criar, const std::function<int()>& comando)
{
    try {
        TSessaoHospedeiro sessao(o.configuracao, criar);
        return comando();
    } catch (const EErroConfiguracao& e) {
        Reclamar(e.Mensagem());
        return SaidaEntradaInvalida;
    } catch (const EErroBanco& e) {
        Reclamar(e.Mensagem());
        return SaidaEntradaInvalida;
    } catch (const EErro& e) {
        Reclamar(e.Mensagem());
        return SaidaFalha;
    }
}

// The line's first pre-label after the highest one that has an audit row of the line.
const char* const SQLProximaPreEtiqueta =
    "SELECT MIN(pe.id_pre_etiqueta) AS proxima "
    "  FROM verto_pcp.pre_etiqueta pe "
    " WHERE pe.id_linha_producao = :linha "
    "   AND pe.id_pre_etiqueta > COALESCE((SELECT MAX(pa.id_pre_etiqueta) "
    "                                        FROM verto_pcp.producao_automatica pa "
    "                                        JOIN verto_pcp.pre_etiqueta u ON u.id_pre_etiqueta = pa.id_pre_etiqueta "
    "                                       WHERE pa.id_linha_producao = :linha "
    "                                         AND u.id_linha_producao = :linha), 0)";

// The last of the line's pre-labels that follow one another from :proxima.
const char* const SQLFimSequenciaPreEtiquetas =
    "SELECT MIN(pe.id_pre_etiqueta) AS ultima "
    "  FROM verto_pcp.pre_etiqueta pe "
    " WHERE pe.id_linha_producao = :linha AND pe.id_pre_etiqueta >= :proxima "
    "   AND NOT EXISTS (SELECT 1 FROM verto_pcp.pre_etiqueta s "
    "                    WHERE s.id_pre_etiqueta = pe.id_pre_etiqueta + 1 AND s.id_linha_producao = :linha)";

// The line's next fresh pre-label and the last of those that follow it one by one; 0 and 0 when
// the line has none left.
std::pair<qint64, qint64> ProximasPreEtiquetas(int linha)
{
    TQuery proxima(ConexaoHospedeiro, SQLProximaPreEtiqueta);
    proxima.ParamByName("linha").AsInteger(linha);
    proxima.Open();
    const qint64 primeira = proxima.FieldByName("proxima").AsInteger();
    if (primeira == 0)
        return {0, 0};
    TQuery fim(ConexaoHospedeiro, SQLFimSequenciaPreEtiquetas);
    fim.ParamByName("linha").AsInteger(linha);
    fim.ParamByName("proxima").AsInteger(primeira);
    fim.Open();
    return {primeira, fim.FieldByName("ultima").AsInteger()};
}

} // namespace

int ExecutarEstacao(const TOpcoes& o)
{
    std::unique_ptr<TSessaoHospedeiro> sessao;
    try {
        sessao = std::make_unique<TSessaoHospedeiro>(o.configuracao, false);
        if (!TEsquema::Existe(ConexaoHospedeiro)) {
            ReclamarNaTela(o, SemEsquema(o));
            return SaidaEntradaInvalida;
        }
        GravarLinhasSessao(o, TConexao::Configuracao(ConexaoHospedeiro));
        if (!o.registroComandos.isEmpty())
            TRegistroComandos::Abrir(o.registroComandos);
    } catch (const EErro& e) {
        ReclamarNaTela(o, e.Mensagem());
        return SaidaEntradaInvalida;
    }
    return o.semTela ? ExecutarSemTelaNoNucleo(o) : ExecutarPlugin(o);
}

// The role statements this login could not run, for the database administrator; true when there
// were some.
bool ReclamarPapelPendente(const TOpcoes& o)
{
    const QStringList comandos = TPapelBanco::ComandosPendentes(ConexaoHospedeiro);
    if (comandos.isEmpty())
        return false;
    Reclamar("o usuário do banco não pode criar ou conceder o papel verto_user, sem o qual a estação não "
             "abre. Peça ao administrador do banco que execute como superusuário:\n    "
             + comandos.join("\n    ") + "\ne execute de novo \"estacao db init --config " + o.configuracao
             + "\" para conceder ao papel o uso do esquema.");
    return true;
}

// Stores the configured role password in a database that has none; true, after saying what to
// set, when the stations still could not enable the role: no password stored nor configured, or
// a configured one that is not the stored one.
bool ReclamarSenhaPapel(const TOpcoes& o)
{
    const QString senha = TConexao::Configuracao(ConexaoHospedeiro).senhaPapel;
    const QString comoDefinir = "Grave a senha do papel num arquivo, indique-o em [sessao] arquivo_senha_papel de "
                                + o.configuracao + " (ou use a variável ESTACAO_SENHA_PAPEL) e execute de novo "
                                  "\"estacao db init --config " + o.configuracao + "\".";
    if (TSenhaPapel::Existe(ConexaoHospedeiro)) {
        if (senha.isEmpty() || TSenhaPapel::Confere(ConexaoHospedeiro, senha))
            return false;
        Reclamar("a senha do papel " + TSenhaPapel::Papel + " configurada não é a gravada no banco: as estações "
                 "com esta configuração não abrem. Use a senha gravada no banco.");
        return true;
    }
    if (senha.isEmpty()) {
        Reclamar("o banco não tem a senha do papel " + TSenhaPapel::Papel + ", sem a qual a estação não abre. "
                 + comoDefinir);
        return true;
    }
    TSenhaPapel::Definir(ConexaoHospedeiro, senha);
    Informar("Senha do papel " + TSenhaPapel::Papel + " gravada no banco.");
    return false;
}

int ExecutarIniciarBanco(const TOpcoes& o)
{
    return ExecutarNoBanco(o, true, [&o] {
        TEsquema::Criar(ConexaoHospedeiro);
        Informar("Esquema da estação pronto.");
        if (o.demo) {
            TEsquema::CriarDemo(ConexaoHospedeiro);
            Informar("Planta de demonstração pronta.");
        }
        const bool senhaPendente = ReclamarSenhaPapel(o);
        return ReclamarPapelPendente(o) || senhaPendente ? SaidaFalha : 0;
    });
}

int ExecutarProximaPreEtiqueta(const TOpcoes& o)
{
    return ExecutarNoBanco(o, false, [&o] {
        if (!TEsquema::Existe(ConexaoHospedeiro)) {
            Reclamar(SemEsquema(o));
            return SaidaEntradaInvalida;
        }
        const auto [primeira, ultima] = ProximasPreEtiquetas(o.linha);
        if (primeira > 0)
            Informar(QString("%1 %2").arg(primeira).arg(ultima - primeira + 1));
        return 0;
    });
}

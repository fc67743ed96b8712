#include "hospedeiro.h"

#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "codigo_saida.h"
#include "esquema.h"
#include "query.h"
#include "registro_comandos.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibrary>
#include <QMessageBox>
#include <QTextStream>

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

// Why the station cannot open: on standard error, and on a real display in a message box too
// (Qt's offscreen platform has nobody to close it).
void ReclamarNaTela(const TOpcoes& o, const QString& texto)
{
    Reclamar(texto);
    const QString plataforma = QGuiApplication::platformName();
    if (!o.semTela && plataforma != "offscreen" && plataforma != "minimal")
        QMessageBox::critical(nullptr, QStringLiteral("Estação de produção"), texto);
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

// Runs the plug-in's exports in the order it requires; LibExit also after a failure.
int ExecutarPlugin(QLibrary& biblioteca, const TOpcoes& o)
{
    const auto dbSync = reinterpret_cast<TDBSync>(biblioteca.resolve("DBSync"));
    const auto exibir = reinterpret_cast<TExibirEstacao>(biblioteca.resolve("Ex_F_ProducaoAutomatizada"));
    const auto libExit = reinterpret_cast<TLibExit>(biblioteca.resolve("LibExit"));
    if (!dbSync || !exibir || !libExit) {
        Reclamar("A biblioteca " + biblioteca.fileName() + " não oferece as funções da estação.");
        return SaidaFalha;
    }
    int saida = 0;
    try {
        dbSync(nullptr, ConexaoHospedeiro.toUtf8().constData(), nullptr);
        exibir(nullptr, o.modal ? 1 : 0);
        if (!o.modal)
            QApplication::exec();
        const QVariant codigo = qApp->property(PropriedadeCodigoSaida);
        if (codigo.isValid())
            saida = codigo.toInt();
    } catch (const EErro& e) {
        Reclamar(e.Mensagem());
        saida = SaidaFalha;
    }
    libExit();
    return saida;
}

} // namespace

int ExecutarEstacao(const TOpcoes& o)
{
    std::unique_ptr<TSessaoHospedeiro> sessao;
    try {
        sessao = std::make_unique<TSessaoHospedeiro>(o.configuracao, false);
        if (!TEsquema::Existe(ConexaoHospedeiro)) {
            ReclamarNaTela(o, "O banco de dados não tem o esquema da estação: execute \"estacao db init "
                     "--config " + o.configuracao + "\".");
            return SaidaEntradaInvalida;
        }
        GravarLinhasSessao(o, TConexao::Configuracao(ConexaoHospedeiro));
        if (!o.registroComandos.isEmpty())
            TRegistroComandos::Abrir(o.registroComandos);
    } catch (const EErro& e) {
        ReclamarNaTela(o, e.Mensagem());
        return SaidaEntradaInvalida;
    }
    QLibrary biblioteca(QCoreApplication::applicationDirPath() + "/libproducao_automatizada.so");
    if (!biblioteca.load()) {
        ReclamarNaTela(o, "Não foi possível carregar a biblioteca da estação: " + biblioteca.errorString());
        return SaidaFalha;
    }
    return ExecutarPlugin(biblioteca, o);
}

int ExecutarIniciarBanco(const TOpcoes& o)
{
    try {
        TSessaoHospedeiro sessao(o.configuracao, true);
        TEsquema::Criar(ConexaoHospedeiro);
        Informar("Esquema da estação pronto.");
        if (o.demo) {
            TEsquema::CriarDemo(ConexaoHospedeiro);
            Informar("Planta de demonstração pronta.");
        }
        return 0;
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

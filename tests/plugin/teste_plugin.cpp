// The plug-in's exports against a real database: adoption of the host's session, the session
// module's after-connect steps, the modal clock check and the release of the process-wide objects.
#include "banco_teste.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "datamodule_library.h"
#include "entradas.h"
#include "erro.h"
#include "f_mensagem_padrao.h"
#include "f_producao_automatizada.h"
#include "interface_operador.h"
#include "objetos_globais.h"
#include "query.h"

#include <QTest>
#include <QTimer>

namespace {

// The tests, the queries and DBSync all reach the database through this one connection name, so
// what a test writes is what the plug-in reads.
const QString Conexao = "Data_Base";

// Keeps what would be shown to the operator in lists the tests can compare. The lists belong to
// the test class and are held as bare pointers, so this object has to be replaced before they go
// away; cleanup() does that.
class TOperadorTeste : public TInterfaceOperador {
public:
    explicit TOperadorTeste(QStringList* advertencias, QStringList* registros)
        : FAdvertencias(advertencias), FRegistros(registros) {}
    void Advertir(const QString& texto) override { FAdvertencias->append(texto); }
    void Registrar(const QString& texto) override { FRegistros->append(texto); }

private:
    QStringList* FAdvertencias;
    QStringList* FRegistros;
};

// Stores one session row. The order goes to n_value, which decides the position of the parameter
// after adoption, whatever the order of insertion.
void GravarSessao(const QString& nome, const QString& valor, int ordem)
{
    TQuery q(Conexao, "INSERT INTO verto.verto_session (name, c_value, n_value) "
                      "VALUES (:name, :c_value, :n_value)");
    q.ParamByName("name").AsString(nome);
    q.ParamByName("c_value").AsString(valor);
    q.ParamByName("n_value").AsInteger(ordem);
    q.ExecSQL();
}

// The pattern follows SQL LIKE: the asterisks in "*BDE*%" are plain characters and only the
// percent sign is a wildcard.
int ContarSessao(const QString& padrao)
{
    TQuery q(Conexao, "SELECT COUNT(*) AS N FROM verto.verto_session WHERE name LIKE :padrao");
    q.ParamByName("padrao").AsString(padrao);
    q.Open();
    return static_cast<int>(q.FieldByName("N").AsInteger());
}

} // namespace

class TTestePlugin : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TBancoTeste> FBanco;
    QStringList FAdvertencias;
    QStringList FRegistros;

    // The warning of a window opened on a database where the user has no automated line.
    static QString SemLinhas()
    {
        // The name is read from the server at each call, so the connection must be open. It is
        // trimmed because the tests compare the whole sentence exactly.
        return "O usuário " + UsuarioAtual(Conexao).trimmed()
               + " não tem linhas de produção automatizadas: verifique as empresas permitidas e as "
                 "linhas de produção do usuário.";
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so session rows
    // and stored passwords from one row do not reach the next.
    void init()
    {
        FAdvertencias.clear();
        FRegistros.clear();
        DefinirInterfaceOperador(std::make_unique<TOperadorTeste>(&FAdvertencias, &FRegistros));
        FBanco = std::make_unique<TBancoTeste>();
        FBanco->Abrir(Conexao);
    }

    void cleanup()
    {
        // The plug-in's objects go first, while their connection still exists; the database goes
        // last. Some tests have already called LibExit by then, so it has to accept a second call.
        LibExit();
        // Drops a clock installed by the test, which would otherwise decide the modal check of the
        // following ones.
        DefinirRelogioLocal({});
        DefinirInterfaceOperador({});
        FBanco.reset();
    }

    void DBSync_adotaAsLinhasDaSessaoEmOrdem()
    {
        // LANGUAGE is inserted first but carries order 2, and it also comes first alphabetically.
        // The expected list starting with USER NAME can therefore only come from n_value.
        GravarSessao("*BDE*LANGUAGE", "2", 2);
        GravarSessao("*BDE*USER NAME", "ana", 1);
        GravarSessao("OUTRA LINHA", "fica", 3);
        DBSync(nullptr, Conexao.toUtf8().constData(), nullptr);
        QCOMPARE(DataModule_Library->Database1(), Conexao);
        QCOMPARE(DataModule_Library->Parametros(), QStringList({"USER NAME=ana", "LANGUAGE=2"}));
        QCOMPARE(DataModule_Library->siLangDispatcher_Main().ActiveLanguage(), 2);
        QCOMPARE(ContarSessao("*BDE*%"), 0);
        QCOMPARE(ContarSessao("OUTRA LINHA"), 1);
    }

    // With nothing to adopt, the language and the company both fall back to 1.
    void DBSync_semLinhasDaSessao()
    {
        DBSync(nullptr, Conexao.toUtf8().constData(), nullptr);
        QVERIFY(DataModule_Library->Parametros().isEmpty());
        QCOMPARE(DataModule_Library->siLangDispatcher_Main().ActiveLanguage(), 1);
        QCOMPARE(EmpresaAtual(Conexao).toInt(), 1);
    }

    void DBSync_empresaEIdiomaDaSessao_data()
    {
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<int>("empresaAtual");
        QTest::addColumn<int>("idiomaAtivo");
        QTest::newRow("numeros") << "12" << "3" << 12 << 3;
        // Text that is not a number counts as no value, for the company and the language alike.
        QTest::newRow("textos") << "abc" << "x" << 1 << 1;
        QTest::newRow("ausentes") << QString() << QString() << 1 << 1;
        // The two values are judged separately: language 7 falls back to 1 while company 5 is
        // kept.
        QTest::newRow("idioma fora da lista") << "5" << "7" << 5 << 1;
    }

    void DBSync_empresaEIdiomaDaSessao()
    {
        QFETCH(QString, empresa);
        QFETCH(QString, idioma);
        // A null string means that the row is not written at all; an empty one would still be
        // inserted.
        if (!empresa.isNull())
            GravarSessao("*BDE*DEFAULT COMPANY", empresa, 1);
        if (!idioma.isNull())
            GravarSessao("*BDE*LANGUAGE", idioma, 2);
        DBSync(nullptr, Conexao.toUtf8().constData(), nullptr);
        QTEST(EmpresaAtual(Conexao).toInt(), "empresaAtual");
        QTEST(DataModule_Library->siLangDispatcher_Main().ActiveLanguage(), "idiomaAtivo");
    }

    void DBSync_arquivoSomErroDaSessao_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("arquivo");
        // The surrounding blanks are expected to be removed from the path.
        QTest::newRow("informado") << " /opt/estacao/som/erro.wav " << "/opt/estacao/som/erro.wav";
        QTest::newRow("ausente") << QString() << QString();
    }

    void DBSync_arquivoSomErroDaSessao()
    {
        QFETCH(QString, valor);
        // A value left over from before makes the "ausente" row meaningful: DBSync has to clear
        // it, not just leave it alone.
        DefinirArquivoSomErro("anterior.wav");
        if (!valor.isNull())
            GravarSessao("*BDE*ESTACAO SOM ERRO", valor, 1);
        DBSync(nullptr, Conexao.toUtf8().constData(), nullptr);
        QTEST(ArquivoSomErro(), "arquivo");
    }

    void DBSync_conexoesProprias_executamOsPassosDeConexao()
    {
        GravarSessao("*BDE*DEFAULT COMPANY", "7", 1);
        DBSync(nullptr, Conexao.toUtf8().constData(), nullptr);
        TConexao::Clonar(Conexao, "clone");
        // The company is read and the clone closed before any comparison, because a failing
        // QCOMPARE leaves the function at once and would keep the clone open.
        const int empresa = EmpresaAtual("clone").toInt();
        TConexao::Fechar("clone");
        QCOMPARE(empresa, 7);
        // The company can also change after adoption, and the adopted connection sees the new
        // value.
        DataModule_Library->SetEmpresa(9);
        QCOMPARE(EmpresaAtual(Conexao).toInt(), 9);
    }

    void DBSync_falhaNaLeituraMantemOsParametros()
    {
        GravarSessao("*BDE*USER NAME", "ana", 1);
        DBSync(nullptr, Conexao.toUtf8().constData(), nullptr);
        TBancoTeste semEsquema(false);
        semEsquema.Abrir("sem_esquema");
        // The second adoption fails on a database without the schema, and the parameters of the
        // first one must survive it.
        QVERIFY_THROWS_EXCEPTION(EErroBanco, DBSync(nullptr, "sem_esquema", nullptr));
        QCOMPARE(DataModule_Library->Parametros(), QStringList({"USER NAME=ana"}));
        // semEsquema is destroyed when this function ends, before cleanup() runs, so the plug-in
        // lets go of its objects here.
        LibExit();
    }

    // The role opens only with the stored password: another one, none, and any one on a database
    // that stores none are refused with where to set it.
    void DBSync_senhaDoPapel_data()
    {
        QTest::addColumn<QString>("senhaConfigurada");
        QTest::addColumn<QString>("comando");
        QTest::addColumn<bool>("gravada");
        const QString gravar = "SELECT {verto.definir_senha_papel}('VERTO_USER', 'certa')";
        const QString apagar = "DELETE FROM verto.senha_papel";
        QTest::newRow("outra senha") << "errada" << gravar << true;
        QTest::newRow("sem senha configurada") << "" << gravar << true;
        // With no stored password even the one accepted elsewhere is refused.
        QTest::newRow("nenhuma senha gravada") << "certa" << apagar << false;
        QTest::newRow("nenhuma senha gravada nem configurada") << "" << apagar << false;
    }

    void DBSync_senhaDoPapel()
    {
        QFETCH(QString, senhaConfigurada);
        QFETCH(QString, comando);
        QFETCH(bool, gravada);
        TQuery alterar(Conexao, comando);
        alterar.ExecSQL();
        // A copy of the working configuration that differs only in the role's password, so a
        // refusal can have no other cause.
        TConfiguracao recusada = FBanco->Configuracao();
        recusada.senhaPapel = senhaConfigurada;
        TConexao::Abrir("recusada", recusada);
        try {
            DBSync(nullptr, "recusada", nullptr);
            // Closed before QFAIL, which returns from the function; the catch block closes it
            // before its checks for the same reason.
            TConexao::Fechar("recusada");
            QFAIL("a senha do papel foi aceita");
        } catch (const EErroBanco& e) {
            TConexao::Fechar("recusada");
            QVERIFY2(e.Mensagem().startsWith("Senha do papel VERTO_USER recusada pelo banco de dados."),
                     qPrintable(e.Mensagem()));
            QVERIFY2(e.Mensagem().contains("[sessao] arquivo_senha_papel"), qPrintable(e.Mensagem()));
        }
        // Without a stored password no configuration can succeed, so the accepted case below
        // applies only to the rows that store one.
        if (!gravada)
            return;
        TConfiguracao c = FBanco->Configuracao();
        c.senhaPapel = "certa";
        TConexao::Abrir("com_senha", c);
        DBSync(nullptr, "com_senha", nullptr);
        QCOMPARE(EmpresaAtual("com_senha").toInt(), 1);
        // The plug-in is released before the connection it adopted is closed.
        LibExit();
        TConexao::Fechar("com_senha");
    }

    void RelogiosCompativeis_data()
    {
        QTest::addColumn<qint64>("diferenca");
        QTest::addColumn<bool>("compativeis");
        QTest::newRow("iguais") << qint64(0) << true;
        QTest::newRow("servidor 2h59 adiante") << qint64(2 * 3600 + 59 * 60) << true;
        // The limit is inclusive and the same in both directions: 10800 seconds pass, 10860 do
        // not.
        QTest::newRow("servidor 3h adiante") << qint64(3 * 3600) << true;
        QTest::newRow("servidor 3h01 adiante") << qint64(3 * 3600 + 60) << false;
        QTest::newRow("servidor 3h atrasado") << qint64(-3 * 3600) << true;
        QTest::newRow("servidor 3h01 atrasado") << qint64(-3 * 3600 - 60) << false;
    }

    void RelogiosCompativeis()
    {
        QFETCH(qint64, diferenca);
        const QDateTime local(QDate(2026, 12, 15), QTime(10, 0));
        // The leading colons are needed because this slot has the same name as the function under
        // test and hides it.
        QTEST(::RelogiosCompativeis(local.addSecs(diferenca), local), "compativeis");
    }

    void ExibicaoModal_mostraAJanelaAteSerFechada()
    {
        DBSync(nullptr, Conexao.toUtf8().constData(), nullptr);
        bool visivel = false;
        // The modal call below returns only after the window closes, so the check and the closing
        // are queued beforehand and run inside its event loop.
        QTimer::singleShot(0, [&] {
            visivel = F_ProducaoAutomatizada && F_ProducaoAutomatizada->isVisible();
            F_ProducaoAutomatizada->close();
        });
        Ex_F_ProducaoAutomatizada(nullptr, 1);
        QVERIFY(visivel);
        QVERIFY(F_ProducaoAutomatizada.isNull());
        QCOMPARE(FAdvertencias, QStringList({SemLinhas()}));
        QCOMPARE(FRegistros, QStringList({"Aguardando iniciar o processo..."}));
    }

    void ExibicaoModal_relogiosDivergentesSoAdvertem()
    {
        DBSync(nullptr, Conexao.toUtf8().constData(), nullptr);
        const QDateTime servidor = DataServidor(Conexao);
        // The local clock is frozen 10860 seconds behind the server reading, one minute past the
        // limit. Time spent before the check only widens the gap.
        DefinirRelogioLocal([servidor] { return servidor.addSecs(-(3 * 3600 + 60)); });
        Ex_F_ProducaoAutomatizada(nullptr, 1);
        QCOMPARE(FAdvertencias,
                 QStringList({"Data/hora do servidor é muito diferente do computador local."}));
        // An empty record shows that the window never reached its waiting message.
        QVERIFY(FRegistros.isEmpty());
        QVERIFY(F_ProducaoAutomatizada.isNull());
    }

    void ExibicaoNaoModal_semConferenciaDoRelogio()
    {
        DBSync(nullptr, Conexao.toUtf8().constData(), nullptr);
        const QDateTime servidor = DataServidor(Conexao);
        // Two days apart would fail the modal check, yet the only warning expected is the one
        // about the lines.
        DefinirRelogioLocal([servidor] { return servidor.addDays(2); });
        Ex_F_ProducaoAutomatizada(nullptr, 0);
        QCOMPARE(FAdvertencias, QStringList({SemLinhas()}));
        QVERIFY(F_ProducaoAutomatizada && F_ProducaoAutomatizada->isVisible());
        F_ProducaoAutomatizada->close();
        // Closing does not destroy the window at once, so the reference is polled while events are
        // processed.
        QTRY_VERIFY(F_ProducaoAutomatizada.isNull());
    }

    void LibExit_esvaziaAsReferencias()
    {
        DBSync(nullptr, Conexao.toUtf8().constData(), nullptr);
        QVERIFY(DataModule_Library);
        LibExit();
        QVERIFY(!DataModule_Library);
        // Adoption must work again after a release, building the module anew.
        DBSync(nullptr, Conexao.toUtf8().constData(), nullptr);
        QVERIFY(DataModule_Library);
    }
};

QTEST_MAIN(TTestePlugin)
#include "teste_plugin.moc"

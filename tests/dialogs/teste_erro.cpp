// The error dialog and the exception handler on real widgets and a real database: the plant's
// wording of a message, the copy of the technical information, how the dialog closes, the list of
// accounting inconsistencies (cleared whether or not it was shown) with its printed report, and an
// exception raised in a button's click, shown while the program goes on. The program runs on the
// station's own application object.
#include "aplicacao_tela.h"
#include "banco_teste.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "entradas.h"
#include "erro.h"
#include "f_erro.h"
#include "f_processar_contabilizacao_inconsistencia.h"
#include "interface_operador.h"
#include "objetos_globais.h"
#include "query.h"

#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The connection name under which init opens the test database. The helper queries, the dialog and
// DBSync get the same name, so rows written here are the ones the dialog reads.
const QString Conexao = "Data_Base";
const QString PadraoUnicidade = "ORA-00001";
const QString MensagemUnicidade = "Registro já cadastrado.";

// Stands in for the operator's output in SemTela. Warnings and log lines are dropped and only
// RegistrarErro is kept, so the size of erros counts the error texts delivered.
class TOperadorCaptura : public TInterfaceOperador {
public:
    void Advertir(const QString&) override {}
    void Registrar(const QString&) override {}
    void RegistrarErro(const QString& texto) override { erros.append(texto); }
    QStringList erros;
};

void GravarMensagemErro(int id, const QString& padrao, const QString& mensagem)
{
    TQuery q(Conexao, "INSERT INTO verto.mensagem_erro (id, padrao, mensagem)"
                      " VALUES (:id, :padrao, :mensagem)");
    q.ParamByName("id").AsInteger(id);
    q.ParamByName("padrao").AsString(padrao);
    q.ParamByName("mensagem").AsString(mensagem);
    q.ExecSQL();
}

// An inconsistency in TABELA (the session's pending ones or the recorded list).
void GravarInconsistencia(const QString& tabela, const QDate& data, const QString& especie,
                          const QString& descricao)
{
    // A table name cannot be a bound parameter, so it is joined into the SQL and must come from a
    // literal in the tests. The company is fixed at 7, and key and document derive from the
    // species: "NFE" gives "CH-NFE" and "DOC-NFE".
    TQuery q(Conexao, "INSERT INTO verto_fis." + tabela
                          + " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                            " VALUES (7, :data, :chave, :especie, :documento, :descricao)");
    q.ParamByName("data").AsDateTime(data.startOfDay());
    q.ParamByName("chave").AsString("CH-" + especie);
    q.ParamByName("especie").AsString(especie);
    q.ParamByName("documento").AsString("DOC-" + especie);
    q.ParamByName("descricao").AsString(descricao);
    q.ExecSQL();
}

// The company of the inconsistencies, Frigorífico Teste, as the session's current company.
void DefinirEmpresaSessao()
{
    TQuery empresa(Conexao, "INSERT INTO verto_fis.empresa (codigo_empresa, razao_social)"
                            " VALUES (7, 'Frigorífico Teste')");
    empresa.ExecSQL();
    // The SELECT is run for its effect on the session, so it has to go through the same connection
    // that the code under test uses.
    TQuery atual(Conexao, "SELECT {verto.pkg_verto.set_empresa}(7)");
    atual.Open();
}

int Contar(const QString& tabela)
{
    // COUNT yields one row even for an empty table, so the field is read without checking for an
    // end of data.
    TQuery q(Conexao, "SELECT COUNT(*) AS N FROM verto_fis." + tabela);
    q.Open();
    return static_cast<int>(q.FieldByName("N").AsInteger());
}

// Runs MOSTRAR while a timer waits for a visible window of type T and hands it to AGIR, which
// closes it; whether such a window was seen.
template <class T>
bool ObservarJanela(const std::function<void()>& mostrar, const std::function<void(T&)>& agir)
{
    bool vista = false;
    // MOSTRAR normally blocks in a modal event loop, and the timer fires inside that loop. When
    // MOSTRAR returns without running events, the timer never fires and the result is false.
    QTimer procura;
    QObject::connect(&procura, &QTimer::timeout, [&] {
        for (QWidget* janela : QApplication::topLevelWidgets()) {
            auto* alvo = qobject_cast<T*>(janela);
            if (alvo && alvo->isVisible()) {
                // Stopped before AGIR runs, because AGIR may process events itself and another
                // tick would then handle the same window twice.
                procura.stop();
                vista = true;
                agir(*alvo);
                // Leaves the loop at once: AGIR has closed the window, and the remaining pointers
                // in the list may no longer be valid.
                return;
            }
        }
    });
    procura.start(10);
    mostrar();
    return vista;
}

// The text the error dialog showed while MOSTRAR ran, closed with its OK button; empty when none
// was shown.
std::optional<QString> TextoMostrado(const std::function<void()>& mostrar)
{
    // The optional keeps "no dialog" apart from "a dialog with empty text", which the row with the
    // plant's empty text depends on.
    std::optional<QString> texto;
    ObservarJanela<TF_Erro>(mostrar, [&](TF_Erro& dialogo) {
        texto = dialogo.Memo1->toPlainText();
        QTest::mouseClick(dialogo.btnOk, Qt::LeftButton);
    });
    return texto;
}

// What the operator saw in the inconsistency window: caption, count and rows.
struct TListaVista {
    QString titulo;
    QString total;
    QStringList linhas;
};

TListaVista Observar(const TF_ProcessarContabilizacaoInconsistencia& janela)
{
    // Values are read from the label and the grid's model while the window is still open, and
    // copied so that they outlive it.
    TListaVista vista{janela.windowTitle(), janela.lblTotal->text(), {}};
    const QAbstractItemModel* modelo = janela.Grade->model();
    for (int linha = 0; linha < modelo->rowCount(); ++linha) {
        // Each cell is cut to 20 characters to keep the expected rows short, so a description of
        // 300 letters compares as 20. Its real length has to be checked separately.
        QStringList celulas;
        for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
            celulas.append(modelo->index(linha, coluna).data().toString().left(20));
        vista.linhas.append(celulas.join('|'));
    }
    return vista;
}

QString TextoPdf(const QString& arquivo)
{
    QProcess leitor;
    // The "-" sends the extracted text to standard output. If the tool is missing the result is an
    // empty string, and the caller's text checks fail.
    leitor.start("pdftotext", {arquivo, "-"});
    leitor.waitForFinished();
    // Runs of spaces and line breaks become single spaces, so the expected phrases match wherever
    // the report's columns or lines break.
    return QString::fromUtf8(leitor.readAllStandardOutput()).simplified();
}

// A button whose click raises the exception LANCAR raises, counting the clicks.
struct TBotaoComFalha {
    explicit TBotaoComFalha(std::function<void()> lancar) : botao("Gravar")
    {
        // The slot holds a pointer to this object, so the object must stay in place while the
        // button lives. The QPushButton member already prevents copying.
        QObject::connect(&botao, &QPushButton::clicked, [this, lancar] {
            // Counted before the throw, which leaves the slot at once.
            ++cliques;
            lancar();
        });
        botao.show();
    }
    QPushButton botao;
    int cliques = 0;
};

} // namespace

// Qt Test runs init and cleanup around every test function and every data row, so each row starts
// with its own database and a new dialog.
class TTesteErro : public QObject {
    Q_OBJECT

private:
    // Declared before the dialog and therefore destroyed after it, the same order that cleanup
    // uses.
    std::unique_ptr<TBancoTeste> FBanco;
    std::unique_ptr<TF_Erro> FDialogo;

private slots:
    void init()
    {
        // SemTela turns this on and cleanup does not turn it off, so each test sets it back here.
        DefinirOperadorSemTela(false);
        FBanco = std::make_unique<TBancoTeste>();
        FBanco->Abrir(Conexao);
        GravarMensagemErro(1, PadraoUnicidade, MensagemUnicidade);
        GravarMensagemErro(2, "ORA-02292", "Registro possui dependentes.");
        // A registered pattern whose text is empty, for the case where the plant's wording
        // replaces the message with nothing.
        GravarMensagemErro(3, "SEM TEXTO", "");
        FDialogo = std::make_unique<TF_Erro>();
        FDialogo->DefinirConexao(Conexao);
    }

    void cleanup()
    {
        // Undoes the DBSync of ExcecaoNoClique. It also runs after tests that never called DBSync.
        LibExit();
        // The handler of TratadorComFalha refers to a local counter of that test, so it must not
        // stay installed once the test has ended.
        DefinirTratadorExcecao({});
        DefinirInterfaceOperador({});
        // The dialog goes before the database whose connection it was given.
        FDialogo.reset();
        FBanco.reset();
    }

    void Translate_palavrasDaPlanta_data()
    {
        QTest::addColumn<QString>("conexao");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("mostrada");
        QTest::newRow("padrão no meio") << Conexao << "ERRO: ORA-00001: restrição única violada"
                                        << MensagemUnicidade;
        // Both patterns occur and ORA-02292 comes first in the message, yet the text of ORA-00001
        // is expected: the order of registration (id 1 before id 2) decides, not the position in
        // the message.
        QTest::newRow("o primeiro padrão cadastrado") << Conexao << "ORA-02292 após ORA-00001"
                                                      << MensagemUnicidade;
        // With no pattern matching, the message itself is shown without the blanks and line breaks
        // around it.
        QTest::newRow("sem padrão") << Conexao << " \r\nFalha ao gravar a caixa\t\r\n"
                                    << "Falha ao gravar a caixa";
        QTest::newRow("texto vazio da planta") << Conexao << "ERRO: SEM TEXTO" << "";
        // No connection of this name is opened by the test. The lookup failure must not hide the
        // error, so the message is expected as it came, although it contains a registered pattern.
        QTest::newRow("banco inalcançável") << "Sem_Conexao" << "ERRO: ORA-00001 na gravação"
                                            << "ERRO: ORA-00001 na gravação";
    }

    void Translate_palavrasDaPlanta()
    {
        QFETCH(QString, conexao);
        QFETCH(QString, mensagem);
        // Replaces the connection set by init, which matters for the row with the unreachable
        // database.
        FDialogo->DefinirConexao(conexao);
        const std::optional<QString> mostrada =
            TextoMostrado([&] { FDialogo->Translate(nullptr, EErro(mensagem)); });
        QVERIFY(mostrada);
        QTEST(*mostrada, "mostrada");
        // The technical message keeps the original text, including the outer blanks that the
        // displayed text loses.
        QCOMPARE(FDialogo->sMensagemTecnica, mensagem);
        QCOMPARE(FDialogo->windowTitle(), QString("Mensagem"));
        QCOMPARE(FDialogo->size(), QSize(479, 208));
        QVERIFY(FDialogo->windowFlags() & Qt::FramelessWindowHint);
    }

    void CopiarInformacoesTecnicas()
    {
        const QString mensagem = "ORA-00001: unique constraint (VERTO_PCP.UK_CAIXA) violated";
        // A plain standard exception, to show that the translation does not depend on the
        // program's own error classes.
        const std::runtime_error excecao(mensagem.toStdString());
        ObservarJanela<TF_Erro>([&] { FDialogo->Translate(nullptr, excecao); }, [](TF_Erro& dialogo) {
            // Triggered while the dialog is open, then the dialog is accepted so that Translate
            // can return.
            dialogo.actCopiar->trigger();
            dialogo.accept();
        });
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 "****** Mensagem Exibida ******\r\n" + MensagemUnicidade + "\r\n\r\n"
                     "****** Mensagem Técnica ******\r\n" + mensagem + "\r\n");
        QStringList menu;
        // With the actions policy checked below, the widget's action list is its context menu, so
        // the order here is the order the operator sees.
        for (const QAction* acao : FDialogo->Memo1->actions())
            menu.append(acao->text());
        QCOMPARE(menu, QStringList({"Copiar informações técnicas", "Fechar"}));
        QCOMPARE(FDialogo->Memo1->contextMenuPolicy(), Qt::ActionsContextMenu);
    }

    void Fechamento_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("&OK") << "ok";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Fechar") << "fechar";
    }

    void Fechamento()
    {
        QFETCH(QString, como);
        // Neither Accepted (1) nor Rejected (0), so a value left unset cannot pass for a result.
        int resultado = -1;
        // Enter goes to whichever widget has the focus rather than to the button, so the dialog's
        // own initial focus and default key handling are tested too.
        const auto fechar = [&](TF_Erro& dialogo) {
            if (como == "ok")
                QTest::mouseClick(dialogo.btnOk, Qt::LeftButton);
            else if (como == "enter")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else
                dialogo.actFechar->trigger();
        };
        const bool visto = ObservarJanela<TF_Erro>([&] { resultado = FDialogo->exec(); }, fechar);
        QVERIFY(visto);
        QCOMPARE(resultado, int(QDialog::Accepted));
    }

    void Inconsistencias_data()
    {
        QTest::addColumn<bool>("pendentes");
        QTest::addColumn<bool>("falhaJanela");
        QTest::newRow("lista vazia") << false << false;
        QTest::newRow("três pendências") << true << false;
        QTest::newRow("janela que falha ao abrir") << true << true;
    }

    // The list opens only with rows; the session's pending inconsistencies and the list are
    // cleared either way, also when the window fails (whose failure goes on to the caller), and
    // the error dialog stays closed.
    void Inconsistencias()
    {
        QFETCH(bool, pendentes);
        QFETCH(bool, falhaJanela);
        if (falhaJanela) {
            // The company must be inserted and made current before its table is dropped. The
            // missing table is what makes the window fail to open.
            DefinirEmpresaSessao();
            QSqlQuery apagar(TConexao::Banco(Conexao));
            QVERIFY2(apagar.exec("DROP TABLE verto_fis.empresa"), qPrintable(apagar.lastError().text()));
        }
        // Longer than the 250 characters the list is expected to keep, so the cut can be seen.
        const QString longa = QString("x").repeated(300);
        if (pendentes) {
            // Inserted out of order on purpose: the list is expected by date and then key, with
            // CTE and NFS of 5 March before NFE of 6 March.
            GravarInconsistencia("inconsistencia_pendente", QDate(2024, 3, 6), "NFE", "Conta ausente");
            GravarInconsistencia("inconsistencia_pendente", QDate(2024, 3, 5), "NFS", longa);
            GravarInconsistencia("inconsistencia_pendente", QDate(2024, 3, 5), "CTE", "Centro de custo");
        }
        std::optional<TListaVista> vista;
        std::optional<int> tamanhoDescricao;
        bool falhou = false;
        // The failure is caught inside the callback, so both window watchers finish normally and
        // the checks on the tables still run.
        const auto traduzir = [&] {
            try {
                FDialogo->Translate(nullptr, EErroBanco("ERRO: ORA-20100: CTB_ONLINE inconsistências"));
            } catch (const EErroBanco&) {
                falhou = true;
            }
        };
        // Two watchers are nested, the outer one for the error dialog and the inner one for the
        // list. If the error dialog did open, the outer one would close it and the test would fail
        // instead of hanging.
        const bool dialogo = TextoMostrado([&] {
            ObservarJanela<TF_ProcessarContabilizacaoInconsistencia>(
                traduzir,
                [&](TF_ProcessarContabilizacaoInconsistencia& janela) {
                    vista = Observar(janela);
                    // Row 1 is the NFS entry after sorting and column 5 is the description, so
                    // this measures the 300-letter text as stored.
                    tamanhoDescricao = janela.Grade->model()->index(1, 5).data().toString().size();
                    QTest::keyClick(&janela, Qt::Key_Escape);
                });
        }).has_value();
        QVERIFY(!dialogo);
        QCOMPARE(falhou, falhaJanela);
        // Only the second data row expects a list: the first has no rows and the third fails while
        // opening.
        QCOMPARE(vista.has_value(), pendentes && !falhaJanela);
        if (vista) {
            QCOMPARE(vista->titulo, QString("Inconsistências Contábeis"));
            QCOMPARE(vista->total, QString("Total: 3"));
            QCOMPARE(vista->linhas, QStringList({"7|05/03/2024|CH-CTE|CTE|DOC-CTE|Centro de custo",
                                                 "7|05/03/2024|CH-NFS|NFS|DOC-NFS|xxxxxxxxxxxxxxxxxxxx",
                                                 "7|06/03/2024|CH-NFE|NFE|DOC-NFE|Conta ausente"}));
            QCOMPARE(*tamanhoDescricao, 250);
        }
        QCOMPARE(Contar("inconsistencia_pendente"), 0);
        QCOMPARE(Contar("inconsistencia_contabilizacao"), 0);
        // The list path leaves the technical message untouched, and the dialog is new for this
        // row.
        QVERIFY(FDialogo->sMensagemTecnica.isEmpty());
    }

    // Without a display the text goes to the operator's error output instead of a window.
    void SemTela_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<int>("pendentes");
        // An ordinary message leaves the pending inconsistency alone (1 remains), while the
        // accounting one reports it and clears it (0 remain).
        QTest::newRow("mensagem") << "ERRO: ORA-00001" << MensagemUnicidade << 1;
        QTest::newRow("inconsistências")
            << "CTB_ONLINE"
            << "Inconsistências Contábeis:\n7 | 05/03/2024 | CH-NFS | NFS | DOC-NFS | Conta ausente" << 0;
    }

    void SemTela()
    {
        QFETCH(QString, mensagem);
        DefinirOperadorSemTela(true);
        auto operador = std::make_unique<TOperadorCaptura>();
        // The reference is taken before ownership moves to the global interface, and stays usable
        // until cleanup replaces that interface.
        TOperadorCaptura& captura = *operador;
        DefinirInterfaceOperador(std::move(operador));
        GravarInconsistencia("inconsistencia_pendente", QDate(2024, 3, 5), "NFS", "Conta ausente");
        // Watches for any kind of dialog, not just the error one, and rejects it so that an
        // unexpected window cannot block the test.
        const bool janela = ObservarJanela<QDialog>([&] { FDialogo->Translate(nullptr, EErro(mensagem)); },
                                                    [](QDialog& d) { d.reject(); });
        QVERIFY(!janela);
        QCOMPARE(captura.erros.size(), 1);
        QTEST(captura.erros.value(0), "escrito");
        QTEST(Contar("inconsistencia_pendente"), "pendentes");
    }

    // The plug-in's handler, installed by DBSync, on the station's application object: each
    // click shows its error and the program goes on to the next one.
    void ExcecaoNoClique_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mostrada");
        QTest::newRow("EErro") << 0 << MensagemUnicidade;
        QTest::newRow("std::exception") << 1 << "Falha de leitura";
        QTest::newRow("outra exceção") << 2 << "Exceção desconhecida.";
    }

    void ExcecaoNoClique()
    {
        QFETCH(int, tipo);
        QVERIFY(dynamic_cast<TAplicacaoEstacao*>(QCoreApplication::instance()));
        // The byte array is a temporary, so the name pointer is valid only during this call.
        DBSync(nullptr, Conexao.toUtf8().constData(), nullptr);
        QVERIFY(F_Erro);
        // The value 42 is an int and has no what(), so only a catch for unknown exceptions can
        // deal with it and a fixed text is shown.
        TBotaoComFalha gravar([tipo] {
            if (tipo == 0)
                throw EErroBanco("ERRO: ORA-00001: restrição única violada");
            if (tipo == 1)
                throw std::runtime_error("Falha de leitura");
            throw 42;
        });
        QStringList mostradas;
        // The second click proves that the first exception left both the handler and the event
        // delivery working. "<nada>" marks a click that opened no dialog.
        for (int vez = 0; vez < 2; ++vez)
            mostradas.append(TextoMostrado([&] { QTest::mouseClick(&gravar.botao, Qt::LeftButton); })
                                 .value_or("<nada>"));
        QFETCH(QString, mostrada);
        QCOMPARE(mostradas, QStringList({mostrada, mostrada}));
        QCOMPARE(gravar.cliques, 2);
    }

    // A handler that fails itself leaves the program going on.
    void TratadorComFalha()
    {
        int chamadas = 0;
        DefinirTratadorExcecao([&](QObject*, const std::exception&) {
            ++chamadas;
            throw std::runtime_error("tratador sem banco");
        });
        TBotaoComFalha gravar([] { throw EErro("falha"); });
        // Two clicks, because a handler dropped after its first failure would still pass with one.
        QTest::mouseClick(&gravar.botao, Qt::LeftButton);
        QTest::mouseClick(&gravar.botao, Qt::LeftButton);
        QCOMPARE(gravar.cliques, 2);
        QCOMPARE(chamadas, 2);
    }

    // The report of the list, printed to a PDF file: every row with its whole description, the
    // company and period on top and the page count in the footer.
    void ImprimirRelatorio()
    {
        DefinirEmpresaSessao();
        // Ends every description after 60 repeated words (480 characters), so finding it in the
        // PDF shows that the text was not cut.
        const QString fim = "fim-da-descricao-completa";
        // Rows go straight into the recorded list, as E00 to E39. Forty long descriptions need
        // more than one page, which the check for "Pag.: 2" relies on.
        for (int i = 0; i < 40; ++i)
            GravarInconsistencia("inconsistencia_contabilizacao", QDate(2024, 3, 5),
                                 QString("E%1").arg(i, 2, 10, QChar('0')),
                                 QString("palavra ").repeated(60) + fim);
        TF_ProcessarContabilizacaoInconsistencia janela(Conexao);
        // The query is opened without showing the window, since the report needs only the loaded
        // list.
        janela.AbrirConsulta();
        QTemporaryDir pasta;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pasta.filePath("relatorio.pdf"));
        janela.ImprimirRelatorio(printer);

        const QString texto = TextoPdf(pasta.filePath("relatorio.pdf"));
        // The period is compared with the database server's date, but the issue date below with
        // this machine's date.
        const QString hoje = DataServidor(Conexao).toString("dd/MM/yyyy");
        for (const QString& esperado : {QString("Relação Inconsistências Contabilização"),
                                        QString("Empresa: FRIGORÍFICO TESTE"),
                                        "Período: " + hoje + " a " + hoje,
                                        QString("Empresa Data Chave Espécie Documento Descrição"),
                                        "Emissão: " + QDate::currentDate().toString("dd/MM/yyyy"),
                                        QString("Pag.: 1"), QString("Pag.: 2"), QString("E39")})
            QVERIFY2(texto.contains(esperado), qPrintable(esperado));
        // Exactly one mark per row: fewer would mean a lost or cut description, more a row
        // repeated across a page break.
        QCOMPARE(texto.count(fim), 40);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
        // Margins are in the order left, top, right, bottom. They are read back from the printer,
        // so the report must set them on the object it was given.
        QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(6.35, 6.35, 6.35, 19.05));
    }
};

int main(int argc, char** argv)
{
    // Written by hand instead of with Qt Test's main macro, because the exception tests need the
    // station's application class. It must exist before any widget is created.
    TAplicacaoEstacao aplicacao(argc, argv);
    TTesteErro teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "teste_erro.moc"

// The lookup dialogs on real widgets over a real database: searches by field, comparison and
// case (quotes, wildcards and an empty text included), the status filter, a single match
// confirmed at once, sorting by a column title, multiple selection, the hidden ROWID column, and
// the caller's own query with its WordSearch parameter and its failing sort.
#include "aplicacao_estacao.h"
#include "banco_teste.h"
#include "conexao.h"
#include "f_pesquisa_global.h"
#include "f_pesquisa_global2.h"
#include "f_pesquisa_global5.h"
#include "f_pesquisa_global5_report.h"
#include "f_pesquisa_global_modelo.h"
#include "query.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

const QString Conexao = "pesquisa";
// A marker that no product field contains, so a cancelled dialog differs from one confirmed with
// an empty result.
const QString Cancelado = "<cancelado>";
// Its own ORDER BY is there on purpose: the dialogs have to cope with a caller's query that is
// already sorted.
const QString SqlProdutos = "SELECT codigo, nome FROM produto_pesquisa ORDER BY codigo";
const QString SqlComSituacao = "SELECT codigo, nome, ativo FROM produto_pesquisa ORDER BY codigo";
// The constant SEL column takes the first place and is used for the check boxes, which moves
// codigo to field 2.
const QString SqlSelecao = "SELECT 0 AS SEL, codigo, nome FROM produto_pesquisa ORDER BY codigo";

struct TProduto {
    int codigo;
    // A QVariant rather than a string, so that a product can have a null name.
    QVariant nome;
    int ativo;
};

// Each row serves certain searches: 1 and 2 differ in the case of "bovina", 3 has a quote, 4 a
// percent sign and 5 no name at all; 3 and 6 are inactive. Changing a row means going through the
// expected codes of the tests below.
const TProduto Produtos[] = {
    {1, "Picanha Bovina", 1}, {2, "Costela bovina", 1}, {3, "Alcatra D'Avila", 0},
    {4, "Fraldinha 50%", 1},  {5, QVariant(), 1},       {6, "Cupim Especial", 0},
};

// Opens the report lookup D as it stands, its result as text.
QString AbrirRelatorio(TF_PesquisaGlobal5Report& d)
{
    // No list means cancelled, while an empty list joins to an empty text: OK with nothing marked
    // must not look like a cancel.
    const std::optional<QStringList> valores = d.Open();
    return valores ? valores->join(',') : Cancelado;
}

// A member of the family on the test connection and how it opens, its result as text.
struct TMembro {
    // Owns the dialog that abrir refers to by plain pointer, so abrir must not be called once this
    // member is gone.
    std::unique_ptr<TF_PesquisaPorCampo> dialogo;
    std::function<QString()> abrir;
};

// Open reports a cancel as a null value. A confirmed row whose result field is null would read as
// cancelled too, so tests should ask for a field that is filled.
QString TextoValor(const QVariant& valor)
{
    return valor.isNull() ? Cancelado : valor.toString();
}

// Hides the different ways of opening behind one function without arguments. Names other than
// "5Report" and "5" give a TF_PesquisaGlobal2. Result fields count from 1, so the default returns
// codigo for SqlProdutos.
TMembro Membro(const QString& nome, const QString& sql, int resultField = 1)
{
    TMembro m;
    if (nome == "5Report") {
        auto* d = new TF_PesquisaGlobal5Report;
        // The parameters are filled in just before opening, because Open puts them back to their
        // defaults when it ends.
        m.abrir = [d, sql, resultField] {
            d->parametrosPesquisa.Sql = sql;
            d->parametrosPesquisa.ResultField = resultField;
            return AbrirRelatorio(*d);
        };
        m.dialogo.reset(d);
    } else if (nome == "5") {
        auto* d = new TF_PesquisaGlobal5;
        m.abrir = [d, sql, resultField] { return TextoValor(d->Open(sql, resultField)); };
        m.dialogo.reset(d);
    } else {
        auto* d = new TF_PesquisaGlobal2;
        m.abrir = [d, sql, resultField] { return TextoValor(d->Open(sql, resultField)); };
        m.dialogo.reset(d);
    }
    // Has to happen before abrir is called, as the search runs on this connection.
    m.dialogo->DefinirConexao(Conexao);
    return m;
}

// Opens the dialog with ABRIR and, once it is the active window (keys reach it), runs ACAO on
// it. A confirmation that a search asked for goes through; a dialog still open then is
// cancelled. Returns ABRIR's result.
QString Interagir(QDialog& dialogo, const std::function<QString()>& abrir,
                  const std::function<void()>& acao)
{
    QTimer procura;
    QObject::connect(&procura, &QTimer::timeout, [&] {
        // Tries again at the next tick until the window is active; keys sent earlier could miss
        // it.
        if (!dialogo.isVisible() || !dialogo.isActiveWindow())
            return;
        // Stopped before acao, which may run an event loop of its own, for example around a
        // message box; another tick there would start the action a second time.
        procura.stop();
        acao();
        // Delivers a confirmation that the search left in the event queue. Without this, a single
        // match would be cancelled before it could be confirmed.
        QCoreApplication::processEvents();
        if (dialogo.isVisible())
            dialogo.reject();
    });
    procura.start(5);
    // Blocks while the dialog is open. If the dialog never opens, acao does not run and the
    // callers' variables keep their initial values, which is why those are chosen to fail the
    // checks.
    return abrir();
}

// Runs DISPARAR, answering with OK the message box it shows; the box's text, empty when none.
QString ResponderMensagem(const std::function<void()>& disparar)
{
    QString texto;
    QTimer procura;
    QObject::connect(&procura, &QTimer::timeout, [&] {
        for (QWidget* janela : QApplication::topLevelWidgets()) {
            auto* caixa = qobject_cast<QMessageBox*>(janela);
            if (caixa && caixa->isVisible()) {
                // Stopped before the click, so the box is answered once. The text is read first,
                // as the box may not outlive the click.
                procura.stop();
                texto = caixa->text();
                caixa->button(QMessageBox::Ok)->click();
                return;
            }
        }
    });
    // Has to be running before disparar, which does not return while a message box waits for its
    // answer. With no box, the timer simply ends with this function.
    procura.start(5);
    disparar();
    return texto;
}

int ColunaDaGrade(const TF_PesquisaGlobalBase& d, const QString& campo)
{
    // The model's field index serves directly as the grid column, counted from 0, unlike the
    // result fields, which count from 1.
    return d.Modelo().IndiceCampo(campo);
}

// The field CAMPO of every row, as the grid shows them from the top.
QStringList ValoresNaGrade(const TF_PesquisaGlobalBase& d, const QString& campo = "codigo")
{
    const QAbstractItemModel* grade = d.Grade->model();
    QStringList valores;
    // Reads the value under Qt::UserRole instead of the displayed text, so formatting in the grid
    // does not affect the comparison.
    for (int linha = 0; linha < grade->rowCount(); ++linha)
        valores.append(grade->index(linha, ColunaDaGrade(d, campo)).data(Qt::UserRole).toString());
    return valores;
}

// For tests that care which products were found and not in what order. The sort is by text, which
// suits the one-digit codes used here; a code 10 would come before 2.
QString CodigosOrdenados(const TF_PesquisaGlobalBase& d)
{
    QStringList codigos = ValoresNaGrade(d);
    std::sort(codigos.begin(), codigos.end());
    return codigos.join(',');
}

// The grid row of the product CODIGO.
int LinhaDoCodigo(const TF_PesquisaGlobalBase& d, const QString& codigo)
{
    // Gives -1 when the product is not in the grid. The row changes with every search or sort, so
    // it has to be looked up again after each one.
    return ValoresNaGrade(d).indexOf(codigo);
}

void ClicarTitulo(QTableView* grade, int coluna)
{
    QHeaderView* titulos = grade->horizontalHeader();
    // Aims at the middle of the title, away from the edges where a drag resizes the column: a
    // section starting at 100 and 60 wide is clicked at 130.
    const QPoint ponto(titulos->sectionViewportPosition(coluna) + titulos->sectionSize(coluna) / 2,
                       titulos->height() / 2);
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, ponto);
}

// A click on the check box of the grid row LINHA in COLUNA.
void ClicarCaixa(QTableView* grade, int linha, int coluna)
{
    QStyleOptionViewItem opcao;
    opcao.initFrom(grade);
    // Set after initFrom, which fills in the rectangle of the whole grid; the style needs that of
    // the cell to place the box.
    opcao.rect = grade->visualRect(grade->model()->index(linha, coluna));
    // Without this feature the style reserves no room for a check box, and the click would have no
    // box to aim at.
    opcao.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect caixa =
        grade->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcao, grade);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, caixa.center());
}

void DuploClique(QTableView* grade, int linha)
{
    // Uses column 1 because column 0 may hold the check box, where the clicks would also switch
    // the mark.
    const QPoint ponto = grade->visualRect(grade->model()->index(linha, 1)).center();
    // The view takes a double click on an item that was not pressed before as a mere press, so a
    // single click on the same cell goes first.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, ponto);
}

// Whether every row is drawn black when its status field (column COLUNASITUACAO) is 1 and red
// otherwise.
bool CoresPorSituacao(const TF_PesquisaGlobalBase& d, int colunaSituacao)
{
    const QAbstractItemModel* grade = d.Grade->model();
    for (int linha = 0; linha < grade->rowCount(); ++linha) {
        const bool ativo = grade->index(linha, colunaSituacao).data(Qt::UserRole).toInt() == 1;
        // The colour is read from the first column only. If the model gives none, the invalid
        // colour equals neither black nor red and the check fails.
        const QVariant cor = grade->index(linha, 0).data(Qt::ForegroundRole);
        if (cor.value<QColor>() != (ativo ? QColor(Qt::black) : QColor(Qt::red)))
            return false;
    }
    // Also reached for an empty grid, so the caller has to check separately which rows were found.
    return true;
}

// Chooses the field, the comparison and the case, types TEXTO and presses Enter.
void Pesquisar(TF_PesquisaPorCampo& d, const QString& campo, const QString& comparacao,
               const QString& caixa, const QString& texto)
{
    // findText gives -1 for an entry the box does not have, which leaves the box without a choice
    // instead of raising an error here.
    d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(campo));
    d.ComboBox2->setCurrentIndex(d.ComboBox2->findText(comparacao));
    // CAIXA is the object name of the radio button, such as RadioIdentico, not its caption.
    d.findChild<QRadioButton*>(caixa)->setChecked(true);
    d.Word_Search->setText(texto);
    // Enter in the text field starts the search, so this path does not depend on the search
    // button.
    QTest::keyClick(d.Word_Search, Qt::Key_Return);
}

} // namespace

// The slots share one table, filled once and only read afterwards, so they can run alone or in
// another order. Each one builds its own dialog.
class TTestePesquisaGlobal : public QObject {
    Q_OBJECT

private:
    // Kept for the whole run, since the dialogs of every slot use its connection; cleanupTestCase
    // releases it while the application object still exists.
    std::unique_ptr<TBancoTeste> FBanco;

private slots:
    void initTestCase()
    {
        FBanco = std::make_unique<TBancoTeste>(false);
        // Goes first: the lines below, and later the dialogs, reach the database by this
        // connection name.
        FBanco->Abrir(Conexao);
        QSqlDatabase banco = TConexao::Banco(Conexao);
        TConexao::Dialeto(Conexao)->ExecutarScript(banco, "CREATE TABLE produto_pesquisa "
                                                          "(codigo integer, nome varchar(60), "
                                                          "ativo integer)");
        TQuery insercao(Conexao, "INSERT INTO produto_pesquisa (codigo, nome, ativo) "
                                 "VALUES (:codigo, :nome, :ativo)");
        for (const TProduto& p : Produtos) {
            insercao.ParamByName("codigo").AsInteger(p.codigo);
            // Hands over the QVariant itself, so product 5 gets a null name and not an empty text.
            insercao.ParamByName("nome").Value(p.nome);
            insercao.ParamByName("ativo").AsInteger(p.ativo);
            insercao.ExecSQL();
        }
    }

    void cleanupTestCase() { FBanco.reset(); }

    void Pesquisa_data()
    {
        // "membro" selects the dialog in Membro, and "caixa" is the radio button that decides how
        // upper and lower case are treated.
        QTest::addColumn<QString>("membro");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("comparacao");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("aspa simples") << "2" << "nome" << "Contendo" << "RadioMaiuscula" << "'"
                                      << "3";
        QTest::newRow("aspa em palavra") << "5" << "nome" << "Contendo" << "RadioMinuscula"
                                         << "D'AVILA" << "3";
        QTest::newRow("aspa idêntica") << "2" << "nome" << "=" << "RadioIdentico"
                                       << "Alcatra D'Avila" << "3";
        // An empty text under Contendo becomes LIKE '%%', which matches every name except the null
        // one, so product 5 is left out.
        QTest::newRow("Contendo vazio") << "2" << "nome" << "Contendo" << "RadioMaiuscula" << ""
                                        << "1,2,3,4,6";
        QTest::newRow("Contendo vazio no relatório") << "5Report" << "nome" << "Contendo"
                                                     << "RadioIdentico" << "" << "1,2,3,4,6";
        QTest::newRow("Contendo em maiúsculas") << "2" << "nome" << "Contendo" << "RadioMaiuscula"
                                                << "bovina" << "1,2";
        // The same word as in the row above, now with its case respected: "Picanha Bovina" drops
        // out and only product 2 remains.
        QTest::newRow("Contendo idêntico") << "2" << "nome" << "Contendo" << "RadioIdentico"
                                           << "bovina" << "2";
        QTest::newRow("Iniciado") << "5Report" << "nome" << "Iniciado" << "RadioMaiuscula"
                                  << "pica" << "1";
        QTest::newRow("Finalizado") << "2" << "nome" << "Finalizado" << "RadioMinuscula"
                                    << "BOVINA" << "1,2";
        // A typed % keeps its meaning as a wildcard: "pi%bov" spans the letters between "Pi" and
        // "Bov" in "Picanha Bovina".
        QTest::newRow("curinga %") << "2" << "nome" << "Contendo" << "RadioMaiuscula" << "pi%bov"
                                   << "1";
        // The underscore stands for one character, here the space in "Cupim Especial". The next
        // row changes only the first letter to lower case and must find nothing.
        QTest::newRow("curinga _ idêntico") << "2" << "nome" << "Iniciado" << "RadioIdentico"
                                            << "Cupim_Esp" << "6";
        QTest::newRow("curinga _ não casa caixa") << "2" << "nome" << "Iniciado" << "RadioIdentico"
                                                  << "cupim_esp" << "";
        // The blanks around the number are dropped before it is compared with the integer column.
        QTest::newRow("= número") << "2" << "codigo" << "=" << "RadioIdentico" << " 4 " << "4";
        // Product 5 does appear here, because the comparison is on codigo, which is filled, and
        // not on its null name.
        QTest::newRow("<> número") << "2" << "codigo" << "<>" << "RadioIdentico" << "4"
                                   << "1,2,3,5,6";
        // Compared in upper case, only FRALDINHA and PICANHA come at or after F; the null name of
        // product 5 satisfies no comparison.
        QTest::newRow(">= texto") << "2" << "nome" << ">=" << "RadioMaiuscula" << "f" << "1,4";
    }

    void Pesquisa()
    {
        QFETCH(QString, membro);
        QFETCH(QString, campo);
        QFETCH(QString, comparacao);
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        TMembro m = Membro(membro, SqlProdutos);
        QString achados;
        QString comando;
        Interagir(*m.dialogo, m.abrir, [&] {
            Pesquisar(*m.dialogo, campo, comparacao, caixa, texto);
            // Read while the dialog is still open and before it is closed, since these are the
            // results of the search and not of a confirmation.
            achados = CodigosOrdenados(*m.dialogo);
            comando = m.dialogo->Comando();
        });
        QTEST(achados, "esperado");
        // The typed text must travel as a bound parameter; that is what lets a quote be searched
        // for like another character.
        QVERIFY(comando.contains(":pesquisa"));
        const QString digitado = texto.trimmed();
        // Texts under three characters are exempt, because they can occur in the command by
        // chance, as the "f" of one row does in FROM. A longer one such as "bovina" must not
        // appear there.
        QVERIFY(digitado.size() < 3 || !comando.contains(digitado, Qt::CaseInsensitive));
    }

    void LinhasDoComando()
    {
        TF_PesquisaGlobal5 d;
        d.DefinirConexao(Conexao);
        QString comando;
        // The sort field is given as "NOME", while the command below is expected to use the
        // field's own spelling, "nome".
        Interagir(d, [&] { return TextoValor(d.Open(SqlProdutos, 1, "NOME")); }, [&] {
            Pesquisar(d, "nome", "Contendo", "RadioMaiuscula", "a");
            comando = d.Comando();
        });
        // Fixes the command line by line. The caller's query sits inside a subquery, so its ORDER
        // BY cannot clash with the outer clauses, and each marker comment is followed by its
        // clause. Other tests read the last line, so the line breaks matter.
        QCOMPARE(comando, QString("SELECT T.* FROM (\n" + SqlProdutos + "\n) T\n"
                                  "/* Clausula WHERE */\n"
                                  "WHERE UPPER(CAST(\"nome\" AS TEXT)) LIKE '%' || "
                                  "UPPER(CAST(:pesquisa AS TEXT)) || '%'\n"
                                  "/* Clausula ORDER BY */\n"
                                  "ORDER BY \"nome\""));
    }

    void Janela_data()
    {
        QTest::addColumn<QString>("membro");
        QTest::addColumn<QStringList>("comparacoes");
        const QStringList operadores{"=", "<", "<=", ">", ">=", "<>"};
        // The order of the entries is part of the check: these two dialogs list Iniciado first,
        // whereas TF_PesquisaGlobal2 begins with Contendo.
        const QStringList iniciadoPrimeiro =
            QStringList{"Iniciado", "Finalizado", "Contendo"} + operadores;
        QTest::newRow("TF_PesquisaGlobal5Report") << "5Report" << iniciadoPrimeiro;
        QTest::newRow("TF_PesquisaGlobal5") << "5" << iniciadoPrimeiro;
        QTest::newRow("TF_PesquisaGlobal2")
            << "2" << QStringList{"Contendo", "Iniciado", "Finalizado"} + operadores;
    }

    void Janela()
    {
        QFETCH(QString, membro);
        TMembro m = Membro(membro, SqlProdutos);
        TF_PesquisaPorCampo& d = *m.dialogo;
        QStringList comparacoes;
        QStringList estado;
        Interagir(d, m.abrir, [&] {
            for (int i = 0; i < d.ComboBox2->count(); ++i)
                comparacoes.append(d.ComboBox2->itemText(i));
            // Taken before typing, when the search button still has to be disabled; one typed
            // character must enable it.
            estado << d.windowTitle() << d.ComboBox1->currentText() << d.ComboBox2->currentText()
                   << QString::number(d.B_Localiza->isEnabled());
            QTest::keyClicks(d.Word_Search, "x");
            estado << QString::number(d.B_Localiza->isEnabled());
            estado << QString::number(d.focusWidget() == d.Word_Search);
        });
        QTEST(comparacoes, "comparacoes");
        // Contendo is selected at the start in all three dialogs, even where it is the third
        // entry, and the field starts at nome although codigo comes first in the query.
        QCOMPARE(estado, QStringList({"Pesquisa ", "nome", "Contendo", "0", "1", "1"}));
        QCOMPARE(d.Grade->palette().color(QPalette::Highlight), QColor(10, 36, 106));
    }

    void EstiloSimples()
    {
        TF_PesquisaGlobal2 d;
        d.DefinirConexao(Conexao);
        // Starts at the failing value, as does the next variable, so the test cannot pass if the
        // action below never runs.
        bool painel = true;
        bool focoNaGrade = false;
        // Result field 2 is nome, so the value returned is the product's name and not its code.
        const auto abrir = [&] { return TextoValor(d.Open(SqlProdutos, 2, pgSingle)); };
        const QString valor = Interagir(d, abrir, [&] {
            painel = d.pnlPesquisa->isVisible() || d.mnuLocalizar->isVisible();
            focoNaGrade = d.focusWidget() == d.Grade;
            // Moves from the first row to the second, product 2 in the order of codigo, which
            // Enter then confirms.
            QTest::keyClick(d.Grade, Qt::Key_Down);
            QTest::keyClick(d.Grade, Qt::Key_Return);
        });
        QVERIFY(!painel);
        QVERIFY(focoNaGrade);
        QCOMPARE(valor, QString("Costela bovina"));
    }

    void Confirmacao_data()
    {
        QTest::addColumn<QString>("membro");
        QTest::addColumn<QString>("gesto");
        QTest::addColumn<QString>("esperado");
        // The confirming gestures all have to return code 4, the row selected beforehand, and the
        // two cancelling ones the marker; they are spread over the three dialogs.
        QTest::newRow("OK") << "5" << "OK" << "4";
        QTest::newRow("Enter na grade") << "2" << "Enter" << "4";
        QTest::newRow("duplo clique") << "5Report" << "duplo clique" << "4";
        QTest::newRow("Cancela") << "5" << "Cancela" << Cancelado;
        QTest::newRow("Esc na grade") << "2" << "Esc" << Cancelado;
    }

    void Confirmacao()
    {
        QFETCH(QString, membro);
        QFETCH(QString, gesto);
        TMembro m = Membro(membro, SqlProdutos);
        TF_PesquisaPorCampo& d = *m.dialogo;
        const QString valor = Interagir(d, m.abrir, [&] {
            d.Grade->setFocus();
            // Makes the row of product 4 current first, because the button and the keys act on the
            // current row.
            d.Grade->setCurrentIndex(d.Grade->model()->index(LinhaDoCodigo(d, "4"), 1));
            if (gesto == "OK")
                d.B_OK->click();
            else if (gesto == "Cancela")
                d.B_Cancela->click();
            else if (gesto == "duplo clique")
                DuploClique(d.Grade, LinhaDoCodigo(d, "4"));
            else
                QTest::keyClick(d.Grade, gesto == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        });
        QTEST(valor, "esperado");
    }

    void ConfirmacaoDeUmaLinha_data()
    {
        QTest::addColumn<QString>("membro");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        const QString sqlUmaLinha = "SELECT codigo, nome FROM produto_pesquisa WHERE codigo = 3";
        QTest::newRow("TF_PesquisaGlobal5") << "5" << SqlProdutos << "pica" << "1";
        QTest::newRow("TF_PesquisaGlobal5Report") << "5Report" << SqlProdutos << "costela" << "2";
        // The null text means that no search is made: the query itself gives one row, which must
        // be confirmed when the dialog is shown.
        QTest::newRow("ao mostrar") << "5" << sqlUmaLinha << QString() << "3";
        // "bovina" finds products 1 and 2, so nothing is confirmed and Interagir cancels the
        // dialog that stayed open.
        QTest::newRow("duas linhas ficam") << "5" << SqlProdutos << "bovina" << Cancelado;
        QTest::newRow("TF_PesquisaGlobal2 não confirma")
            << "2" << SqlProdutos << "pica" << Cancelado;
    }

    void ConfirmacaoDeUmaLinha()
    {
        QFETCH(QString, membro);
        QFETCH(QString, sql);
        QFETCH(QString, texto);
        TMembro m = Membro(membro, sql);
        const QString valor = Interagir(*m.dialogo, m.abrir, [&] {
            // Tests for null, not for empty, as an empty text would still be a search. No button
            // or row is touched here, so a code can only come from the automatic confirmation.
            if (!texto.isNull())
                Pesquisar(*m.dialogo, "nome", "Contendo", "RadioMaiuscula", texto);
        });
        QTEST(valor, "esperado");
    }

    void Ordenacao_data()
    {
        QTest::addColumn<QString>("membro");
        QTest::addColumn<int>("cliques");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<QString>("ultimaLinha");
        // The codes in the order of the names: Alcatra, Costela, Cupim, Fraldinha, Picanha.
        // Product 5, without a name, is not in the grid even though no search was typed.
        const QStringList porNome{"3", "2", "6", "4", "1"};
        const QString ordemNome = "ORDER BY \"nome\"";
        QTest::newRow("TF_PesquisaGlobal5") << "5" << 1 << porNome << ordemNome;
        // A second click on the same title must keep the ascending order here; only
        // TF_PesquisaGlobal5Report turns it around.
        QTest::newRow("TF_PesquisaGlobal5 de novo") << "5" << 2 << porNome << ordemNome;
        QTest::newRow("TF_PesquisaGlobal2") << "2" << 1 << porNome << ordemNome;
        // The last line is still the bare marker, so this dialog sorts the rows without putting an
        // ORDER BY into its command.
        QTest::newRow("TF_PesquisaGlobal5Report")
            << "5Report" << 1 << porNome << TComandoPesquisa::MarcaOrderBy;
        QTest::newRow("TF_PesquisaGlobal5Report duas vezes")
            << "5Report" << 2 << QStringList{"1", "4", "6", "2", "3"}
            << TComandoPesquisa::MarcaOrderBy;
    }

    void Ordenacao()
    {
        QFETCH(QString, membro);
        QFETCH(int, cliques);
        TMembro m = Membro(membro, SqlProdutos);
        TF_PesquisaPorCampo& d = *m.dialogo;
        QStringList codigos;
        QString comando;
        Interagir(d, m.abrir, [&] {
            for (int i = 0; i < cliques; ++i)
                ClicarTitulo(d.Grade, ColunaDaGrade(d, "nome"));
            // Taken in grid order, without sorting the codes, because the order is what this test
            // checks.
            codigos = ValoresNaGrade(d);
            comando = d.Comando();
        });
        QTEST(codigos, "esperado");
        QTEST(comando.section('\n', -1), "ultimaLinha");
    }

    void MultiplaSelecao_data()
    {
        // A gesture is "caixa", "duplo clique" or "pesquisa" followed by a code or a word;
        // anything else is the object name of a button to click.
        QTest::addColumn<QStringList>("gestos");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("Selecionar Todos") << QStringList{"b_SelecionarTodos", "B_OK"}
                                          << "1,2,3,4,6";
        // OK with nothing marked gives an empty list, neither the current row nor a cancel.
        QTest::newRow("Desmarcar Todos")
            << QStringList{"b_SelecionarTodos", "b_DesmarcarTodos", "B_OK"} << "";
        // Products 2 and 4 are marked; the inversion leaves 1, 3 and 6.
        QTest::newRow("caixas e Inverter Seleção")
            << QStringList{"caixa 2", "caixa 4", "b_InverterSelecao", "B_OK"} << "1,3,6";
        QTest::newRow("caixa marcada duas vezes")
            << QStringList{"caixa 2", "caixa 2", "caixa 6", "B_OK"} << "6";
        // The double click adds product 2 to the marked 6 and confirms at once. The result comes
        // as 2,6, not in the order of marking.
        QTest::newRow("duplo clique marca e confirma") << QStringList{"caixa 6", "duplo clique 2"}
                                                       << "2,6";
        // A search that leaves one row confirms it even without a mark.
        QTest::newRow("uma linha sem marca") << QStringList{"pesquisa pica"} << "1";
        QTest::newRow("cancelada") << QStringList{"b_SelecionarTodos", "B_Cancela"} << Cancelado;
    }

    void MultiplaSelecao()
    {
        QFETCH(QStringList, gestos);
        TF_PesquisaGlobal5Report d;
        d.DefinirConexao(Conexao);
        d.parametrosPesquisa.Sql = SqlSelecao;
        // Field 2 is codigo, as the SEL column counts as field 1.
        d.parametrosPesquisa.ResultField = 2;
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        QStringList vista;
        const QString valores = Interagir(d, [&] { return AbrirRelatorio(d); }, [&] {
            // Collects three facts for the check below: the panel with the selection buttons is
            // visible, the mark column has no title, and SEL is not offered as a search field
            // (-1), whatever its case.
            vista << QString::number(d.pnlMultiplasSelecao->isVisible())
                  << d.Grade->model()->headerData(0, Qt::Horizontal).toString()
                  << QString::number(d.ComboBox1->findText("SEL", Qt::MatchFixedString));
            for (const QString& gesto : gestos) {
                // Takes the last word: "duplo clique 2" gives "2". A button name has no blank and
                // comes back whole, unused.
                const QString codigo = gesto.section(' ', -1);
                if (gesto.startsWith("caixa"))
                    ClicarCaixa(d.Grade, LinhaDoCodigo(d, codigo), 0);
                else if (gesto.startsWith("duplo clique"))
                    DuploClique(d.Grade, LinhaDoCodigo(d, codigo));
                else if (gesto.startsWith("pesquisa"))
                    Pesquisar(d, "nome", "Contendo", "RadioMaiuscula", codigo);
                else
                    d.findChild<QPushButton*>(gesto)->click();
            }
        });
        QCOMPARE(vista, QStringList({"1", "", "-1"}));
        QTEST(valores, "esperado");
        // Open has put the parameters back to their defaults, so the settings of this call do not
        // leak into the next one.
        QCOMPARE(d.parametrosPesquisa.Sql, QString());
        QVERIFY(!d.parametrosPesquisa.utilizaMultiplasSelecao);
        QCOMPARE(d.parametrosPesquisa.ResultField, QVariant(1));
    }

    void Situacao_data()
    {
        QTest::addColumn<QStringList>("cliques");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("ultimaLinha");
        // Only active products are shown at first. Product 5 is active too but is missing because
        // it has no name.
        QTest::newRow("ativos ao mostrar") << QStringList() << "1,2,4" << ""
                                           << "AND \"ativo\" = 1";
        // With both boxes checked there is no condition on the status, so the command ends with
        // the bare marker.
        QTest::newRow("ambas") << QStringList{"chkInativos"} << "1,2,3,4,6" << ""
                               << TComandoPesquisa::MarcaOrderBy;
        QTest::newRow("só inativos") << QStringList{"chkInativos", "chkAtivos"} << "3,6" << ""
                                     << "AND \"ativo\" = 0";
        // Unchecking the only checked box is refused with a message, and the list and its
        // condition remain as they were.
        QTest::newRow("nenhuma") << QStringList{"chkAtivos"} << "1,2,4"
                                 << "Informe uma das situações, \"Ativo\" ou \"Inativo\" !"
                                 << "AND \"ativo\" = 1";
    }

    void Situacao()
    {
        QFETCH(QStringList, cliques);
        TF_PesquisaGlobal5Report d;
        d.DefinirConexao(Conexao);
        d.parametrosPesquisa.Sql = SqlComSituacao;
        QString achados;
        QString mensagem;
        QString ultimaLinha;
        QStringList vista;
        Interagir(d, [&] { return AbrirRelatorio(d); }, [&] {
            // The status panel must show, the selection panel must not, and "ativo" must not be
            // offered as a search field.
            vista << QString::number(d.pnlAtivo->isVisible())
                  << QString::number(d.pnlMultiplasSelecao->isVisible())
                  << QString::number(d.ComboBox1->findText("ativo"));
            for (const QString& caixa : cliques)
                mensagem = ResponderMensagem(
                    [&] { QTest::mouseClick(d.findChild<QCheckBox*>(caixa), Qt::LeftButton); });
            achados = CodigosOrdenados(d);
            ultimaLinha = d.Comando().section('\n', -1);
            vista << QString::number(CoresPorSituacao(d, ColunaDaGrade(d, "ativo")));
        });
        QCOMPARE(vista, QStringList({"1", "0", "-1", "1"}));
        QTEST(achados, "esperado");
        QTEST(mensagem, "mensagem");
        QTEST(ultimaLinha, "ultimaLinha");
    }

    void RelatorioComComandoInvalido()
    {
        TF_PesquisaGlobal5Report d;
        d.DefinirConexao(Conexao);
        d.parametrosPesquisa.Sql = "SELECT codigo FROM tabela_que_nao_existe";
        // Differs from the default of 2, so that the reset after the failed opening can be seen.
        d.parametrosPesquisa.DefaultField = 1;
        // Called without Interagir, since a failing command has to come back without showing a
        // window; the parameters are reset on this path as well.
        QVERIFY(!d.Open());
        QCOMPARE(d.parametrosPesquisa.Sql, QString());
        QCOMPARE(d.parametrosPesquisa.DefaultField, QVariant(2));
        QVERIFY(!d.isVisible());
    }

    void RowidOculto()
    {
        TF_PesquisaGlobal5 d;
        d.DefinirConexao(Conexao);
        QStringList campos;
        QList<bool> ocultas;
        // ROWID is ten times the code, so the result tells which column it came from.
        const QString sql = "SELECT codigo * 10 AS ROWID, codigo, nome FROM produto_pesquisa";
        const QString valor = Interagir(d, [&] { return TextoValor(d.Open(sql, 1)); }, [&] {
            for (int i = 0; i < d.ComboBox1->count(); ++i)
                campos.append(d.ComboBox1->itemText(i));
            for (int c = 0; c < 3; ++c)
                ocultas.append(d.Grade->isColumnHidden(c));
            Pesquisar(d, "nome", "Contendo", "RadioMaiuscula", "fraldinha");
        });
        QCOMPARE(campos, QStringList({"codigo", "nome"}));
        QCOMPARE(ocultas, QList<bool>({true, false, false}));
        // Product 4 is the only match and is confirmed at once. Field 1 is still the hidden ROWID,
        // hence 40 and not 4: hiding a column does not renumber the result fields.
        QCOMPARE(valor, QString("40"));
    }

    void ConsultaDoChamador_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Without a search the parameter must already have a value that matches every name; only
        // the null name of product 5 fails the LIKE.
        QTest::newRow("vazio ao mostrar") << "RadioConteudo" << QString() << "1,2,3,4,6";
        QTest::newRow("Conteúdo") << "RadioConteudo" << " bovina " << "1,2";
        // The query compares with UPPER(nome), so the lower-case text must be converted before it
        // is bound to find "Alcatra D'Avila".
        QTest::newRow("aspa simples") << "RadioConteudo" << "d'a" << "3";
        QTest::newRow("Iniciado por") << "RadioIniciado" << "costela" << "2";
        QTest::newRow("Finalizado por") << "RadioFinalizado" << "especial" << "6";
    }

    void ConsultaDoChamador()
    {
        QFETCH(QString, modo);
        QFETCH(QString, texto);
        // Belongs to the caller and is declared before the dialog, so it is destroyed after it;
        // the dialog works on this very query.
        TQuery consulta(Conexao, "SELECT codigo, nome FROM produto_pesquisa "
                                 "WHERE UPPER(nome) LIKE :WordSearch ORDER BY codigo");
        TF_PesquisaGlobal d;
        d.WordSearch = true;
        d.ResultField = 2;
        QString achados;
        bool painel = false;
        const QString valor = Interagir(d, [&] { return TextoValor(d.Open(consulta)); }, [&] {
            painel = d.pnlPesquisa->isVisible();
            if (!texto.isNull()) {
                d.findChild<QRadioButton*>(modo)->setChecked(true);
                d.Word_Search->setText(texto);
                d.B_Localiza->click();
            }
            achados = CodigosOrdenados(d);
            // Row 0 is the lowest code found, because the query sorts by codigo and the dialog
            // leaves that order alone.
            d.Grade->setCurrentIndex(d.Grade->model()->index(0, 0));
            d.B_OK->click();
        });
        QVERIFY(painel);
        QTEST(achados, "esperado");
        // GetResults still answers after the dialog has closed and counts from 1. The first sorted
        // code equals the confirmed row, which was the top one.
        QCOMPARE(d.GetResults(1).toString(), achados.section(',', 0, 0));
        QCOMPARE(valor, d.GetResults(2).toString());
        // The query has two fields, so a third gives a null value and not an error.
        QVERIFY(d.GetResults(3).isNull());
    }

    // The failure goes to the process's error dialog, as every failure of a window's event.
    void PesquisaQueFalha()
    {
        TQuery consulta(Conexao, "SELECT codigo FROM tabela_que_nao_existe");
        TF_PesquisaGlobal d;
        bool aberta = false;
        bool cursorNormal = false;
        QString mensagem;
        QObject* origem = nullptr;
        // Replaces the handler for the whole process, and its lambda writes to the variables of
        // this slot.
        DefinirTratadorExcecao([&](QObject* Sender, const std::exception& E) {
            origem = Sender;
            mensagem = QString::fromUtf8(E.what());
        });
        Interagir(d, [&] { return TextoValor(d.Open(consulta)); }, [&] {
            // The failed search must leave the dialog open and must not leave a wait cursor
            // behind.
            aberta = d.isVisible();
            cursorNormal = QApplication::overrideCursor() == nullptr;
        });
        // Removed before the checks, because a failing check returns at once and would leave a
        // handler that refers to variables no longer there.
        DefinirTratadorExcecao({});
        QCOMPARE(origem, &d);
        QVERIFY(mensagem.contains("tabela_que_nao_existe"));
        QVERIFY(aberta);
        QVERIFY(cursorNormal);
    }

    void OrdenacaoDaConsultaDoChamador_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("titulos");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<QString>("sqlDepois");
        QTest::addColumn<QString>("mensagem");
        // Excludes the null name, so the expected order does not depend on where the database
        // sorts nulls.
        const QString base = "SELECT codigo, nome FROM produto_pesquisa WHERE nome IS NOT NULL";
        QTest::newRow("ascendente") << base << QStringList{"nome"}
                                    << QStringList{"3", "2", "6", "4", "1"}
                                    << base + "\nORDER BY \"nome\"" << "";
        // The caller's ORDER BY is replaced where it stands, on the same line, while a query
        // without one gets the clause on a new line. The second click on a title makes it
        // descending.
        QTest::newRow("descendente no segundo clique")
            << base + " ORDER BY codigo" << QStringList{"nome", "nome"}
            << QStringList{"1", "4", "6", "2", "3"} << base + " ORDER BY \"nome\" DESC" << "";
        // A different title starts ascending again, and its clause takes the place of the previous
        // one.
        QTest::newRow("outra coluna ascendente")
            << base << QStringList{"nome", "codigo"} << QStringList{"1", "2", "3", "4", "6"}
            << base + "\nORDER BY \"codigo\"" << "";
        // An ORDER BY added after LIMIT is not valid SQL, so the sort fails. The message appears,
        // and the command and the rows must be those from before the click.
        const QString comLimite = base + " LIMIT 50";
        QTest::newRow("falha restaura o comando")
            << comLimite << QStringList{"nome"} << QStringList{"1", "2", "3", "4", "6"}
            << comLimite << "Erro no filtro!";
    }

    void OrdenacaoDaConsultaDoChamador()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, titulos);
        TQuery consulta(Conexao, sql);
        TF_PesquisaGlobal d;
        QStringList codigos;
        QString mensagem;
        bool ativa = false;
        Interagir(d, [&] { return TextoValor(d.Open(consulta)); }, [&] {
            for (const QString& campo : titulos)
                mensagem = ResponderMensagem(
                    [&] { ClicarTitulo(d.Grade, ColunaDaGrade(d, campo)); });
            codigos = ValoresNaGrade(d);
            // Read while the dialog is open: even after a failed sort the caller's query has to be
            // open again.
            ativa = consulta.Active();
        });
        QTEST(codigos, "esperado");
        // Read after the dialog has closed, so the sort chosen by the operator is expected to
        // remain in the caller's query.
        QTEST(consulta.SQL(), "sqlDepois");
        QTEST(mensagem, "mensagem");
        QVERIFY(ativa);
    }
};

QTEST_MAIN(TTestePesquisaGlobal)
#include "teste_pesquisa_global.moc"

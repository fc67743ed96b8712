/*
 * Takes over a database connection that the host has already opened and prepares it for the
 * station's queries. AdotarConexao drives the order: the session rows go into FParametros first,
 * because the company set by Database1AfterConnect and the language chosen last are both looked up
 * there through Parametro. SetEmpresa works on the stored connection name, so it needs an earlier
 * adoption.
 */
#include "datamodule_library.h"

#include "conexao.h"
#include "erro.h"
#include "query.h"
#include "senha_papel.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

const QString PrefixoSessao = "*BDE*";

void DefinirEmpresaSessao(const QString& conexao, double codigoEmpresa)
{
    TQuery q(conexao, "SELECT {verto.pkg_verto.set_empresa}(:empresa)");
    q.ParamByName("empresa").AsFloat(codigoEmpresa);
    q.Open();
}

void HabilitarPapel(const QString& conexao)
{
    // The configured password is checked before the role is activated, so a refused one raises
    // EErroBanco and no role statement is run.
    if (!TSenhaPapel::Confere(conexao, TConexao::Configuracao(conexao).senhaPapel))
        throw EErroBanco(TSenhaPapel::MensagemRecusada());
    QSqlDatabase banco = TConexao::Banco(conexao);
    TConexao::Dialeto(conexao)->AtivarPapel(banco, TSenhaPapel::Papel);
}

} // namespace

TDataModule_Library::TDataModule_Library()
{
    if (QCoreApplication::instance()
        && FTraducaoQt.load("qtbase_pt", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&FTraducaoQt);
}

TDataModule_Library::~TDataModule_Library()
{
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(&FTraducaoQt);
}

QString TDataModule_Library::Parametro(const QString& nome) const
{
    // The first matching line wins and only its first '=' separates, so "A=b=c" gives "b=c" for A.
    // A line without '=' is skipped.
    for (const QString& linha : FParametros) {
        const qsizetype igual = linha.indexOf('=');
        if (igual >= 0 && linha.left(igual).compare(nome, Qt::CaseInsensitive) == 0)
            return linha.mid(igual + 1);
    }
    return {};
}

QStringList TDataModule_Library::LerLinhasSessao(const QString& conexao)
{
    TQuery q(conexao, "SELECT name, c_value FROM verto.verto_session "
                      "WHERE name LIKE :prefixo ORDER BY n_value");
    q.ParamByName("prefixo").AsString(PrefixoSessao + "%");
    q.Open();
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        // A row named "*BDE*LANGUAGE" with the value 2 becomes the line "LANGUAGE=2", the form
        // Parametro searches.
        QString nome = q.FieldByName("name").AsString();
        nome.remove(PrefixoSessao);
        linhas.append(nome + "=" + q.FieldByName("c_value").AsString());
    }
    TQuery apagar(conexao, "DELETE FROM verto.verto_session WHERE name LIKE :prefixo");
    apagar.ParamByName("prefixo").AsString(PrefixoSessao + "%");
    apagar.ExecSQL();
    return linhas;
}

void TDataModule_Library::AdotarConexao(const QString& conexao)
{
    FConexao = conexao;
    FParametros = LerLinhasSessao(conexao);
    Database1AfterConnect(conexao);
    bool ok = false;
    const int idioma = Parametro("LANGUAGE").trimmed().toInt(&ok);
    // Missing or non-numeric text leaves ok false and gives 1. A number outside the range is
    // passed on, and SetActiveLanguage turns it into 1.
    FDespachante.SetActiveLanguage(ok ? idioma : 1);
}

void TDataModule_Library::Database1AfterConnect(const QString& conexao)
{
    HabilitarPapel(conexao);
    TQuery nls(conexao, "SELECT {verto.set_nls_parameters}()");
    nls.Open();
    bool ok = false;
    const double empresa = Parametro("DEFAULT COMPANY").trimmed().toDouble(&ok);
    DefinirEmpresaSessao(conexao, ok ? empresa : 1);
}

void TDataModule_Library::SetEmpresa(double codigoEmpresa)
{
    DefinirEmpresaSessao(FConexao, codigoEmpresa);
}

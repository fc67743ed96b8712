/*
 * Turns the INI file into a TConfiguracao or raises EErroConfiguracao with the reason. Ler first
 * makes sure that the file exists and opens, then fills the fields with defaults for absent keys,
 * checks ranges and what the chosen driver requires, and reads the passwords last, so a
 * configuration refused earlier never touches the password files. The helpers above it settle how
 * paths, secrets, integers and yes/no options are read.
 */
#include "configuracao.h"

#include "erro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// With the configuration in /etc/estacao/a.ini, "../dados" becomes /etc/dados. An empty path stays
// empty, so callers can still tell that nothing was configured.
QString CaminhoRelativo(const QFileInfo& arquivo, const QString& caminho)
{
    if (caminho.isEmpty() || QDir::isAbsolutePath(caminho))
        return caminho;
    return QDir::cleanPath(arquivo.absoluteDir().filePath(caminho));
}

// The environment wins and is taken exactly as it is; an empty variable counts as not set. The
// file's text is trimmed, so the line break an editor leaves at its end does not become part of
// the password. No file name gives an empty secret, but a named file that cannot be read raises.
QString LerSegredo(const char* variavel, const QFileInfo& arquivo, const QString& nomeArquivo,
                   const QString& chave)
{
    const QByteArray ambiente = qgetenv(variavel);
    if (!ambiente.isEmpty())
        return QString::fromUtf8(ambiente);
    if (nomeArquivo.isEmpty())
        return {};
    QFile f(CaminhoRelativo(arquivo, nomeArquivo));
    if (!f.open(QIODevice::ReadOnly))
        throw EErroConfiguracao(QString("Não foi possível ler o arquivo de senha \"%1\" (%2): %3")
                                    .arg(f.fileName(), chave, f.errorString()));
    return QString::fromUtf8(f.readAll()).trimmed();
}

// A missing or blank value gives PADRAO; text such as "12x", or a number too large for an int,
// raises instead of falling back silently.
int LerInteiro(const QSettings& ini, const QString& chave, int padrao)
{
    const QString texto = ini.value(chave).toString().trimmed();
    if (texto.isEmpty())
        return padrao;
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok)
        throw EErroConfiguracao(
            QString("Valor inválido para %1 no arquivo de configuração: \"%2\"").arg(chave, texto));
    return valor;
}

bool LerOpcao(const QSettings& ini, const QString& chave, bool padrao)
{
    const QString texto = ini.value(chave).toString().trimmed().toLower();
    if (texto.isEmpty())
        return padrao;
    if (texto == "1" || texto == "sim" || texto == "true")
        return true;
    if (texto == "0" || texto == "nao" || texto == "não" || texto == "false")
        return false;
    throw EErroConfiguracao(
        QString("Valor inválido para %1 no arquivo de configuração: \"%2\" (use 1 ou 0)").arg(chave, texto));
}

} // namespace

TConfiguracao TConfiguracao::Ler(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    if (arquivo.isEmpty())
        throw EErroConfiguracao("Informe o arquivo de configuração (--config ARQUIVO).");
    if (!info.exists() || !info.isFile())
        throw EErroConfiguracao(
            QString("Arquivo de configuração \"%1\" não encontrado.").arg(arquivo));
    // QSettings offers only a status code; this trial opening supplies the system's own reason for
    // the message.
    QFile teste(arquivo);
    if (!teste.open(QIODevice::ReadOnly))
        throw EErroConfiguracao(QString("Arquivo de configuração \"%1\" não pode ser lido: %2")
                                    .arg(arquivo, teste.errorString()));
    teste.close();

    QSettings ini(arquivo, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw EErroConfiguracao(
            QString("Arquivo de configuração \"%1\" com formato inválido.").arg(arquivo));

    TConfiguracao c;
    // The default serves only a missing key: "driver=" with nothing after it gives an empty text
    // and is refused below.
    const QString driver = ini.value("banco/driver", "sqlite").toString().trimmed().toLower();
    if (driver == "sqlite")
        c.driver = TDriverBanco::SQLite;
    else if (driver == "postgresql")
        c.driver = TDriverBanco::PostgreSQL;
    else
        throw EErroConfiguracao(
            QString("Driver de banco desconhecido: \"%1\" (use sqlite ou postgresql).").arg(driver));

    c.caminho = CaminhoRelativo(info, ini.value("banco/caminho").toString().trimmed());
    c.host = ini.value("banco/host", "127.0.0.1").toString().trimmed();
    c.porta = LerInteiro(ini, "banco/porta", 5432);
    c.nome = ini.value("banco/nome").toString().trimmed();
    c.usuario = ini.value("banco/usuario").toString().trimmed();
    c.empresa = LerInteiro(ini, "sessao/empresa", 1);
    c.idioma = LerInteiro(ini, "sessao/idioma", 1);
    c.usuarioSessao = ini.value("sessao/usuario", "OPERADOR").toString().trimmed().toUpper();
    c.somErro = CaminhoRelativo(info, ini.value("estacao/som_erro").toString().trimmed());
    // Tested after CaminhoRelativo, which leaves an empty path empty. The default lies beside the
    // program, not beside the configuration file, and needs the QCoreApplication to exist already.
    if (c.somErro.isEmpty())
        c.somErro = QDir(QCoreApplication::applicationDirPath()).filePath("erro.wav");
    c.reiniciar = LerOpcao(ini, "estacao/reiniciar", true);
    c.esperaBloqueio = LerInteiro(ini, "banco/espera_bloqueio", 10);
    c.intervaloClp = LerInteiro(ini, "estacao/intervalo_clp", 20);
    if (c.intervaloClp < 1 || c.intervaloClp > 10000)
        throw EErroConfiguracao(QString("Valor inválido para estacao/intervalo_clp: %1 (de 1 a 10000 ms)")
                                    .arg(c.intervaloClp));
    c.tamanhoMaximoEtiqueta = LerInteiro(ini, "estacao/tamanho_maximo_etiqueta", 65536);
    // 16 * 1024 * 1024 is the 16777216 in the message; limits and texts have to change together.
    if (c.tamanhoMaximoEtiqueta < 1024 || c.tamanhoMaximoEtiqueta > 16 * 1024 * 1024)
        throw EErroConfiguracao(
            QString("Valor inválido para estacao/tamanho_maximo_etiqueta: %1 (de 1024 a 16777216 bytes)")
                .arg(c.tamanhoMaximoEtiqueta));
    // Inside the group, keys are read without their "portas/" prefix; endGroup must come before
    // the "banco/" and "sessao/" reads further down. Names are stored in capitals, so "com3" is
    // found as COM3, and of two keys equal in capitals the later one stays.
    ini.beginGroup("portas");
    for (const QString& porta : ini.childKeys())
        c.portas.insert(porta.trimmed().toUpper(), ini.value(porta).toString().trimmed());
    ini.endGroup();
    if (c.esperaBloqueio < 1 || c.esperaBloqueio > 3600)
        throw EErroConfiguracao(QString("Valor inválido para banco/espera_bloqueio: %1 (de 1 a 3600 segundos)")
                                    .arg(c.esperaBloqueio));

    if (c.driver == TDriverBanco::SQLite && c.caminho.isEmpty())
        throw EErroConfiguracao("Informe a pasta do banco SQLite ([banco] caminho).");
    if (c.driver == TDriverBanco::PostgreSQL && (c.nome.isEmpty() || c.usuario.isEmpty()))
        throw EErroConfiguracao("Informe o nome do banco e o usuário ([banco] nome, usuario).");

    // Only a server login has a password: a database of its own (SQLite) does not read the file.
    if (c.driver == TDriverBanco::PostgreSQL)
        c.senha = LerSegredo("ESTACAO_SENHA_BANCO", info, ini.value("banco/arquivo_senha").toString(),
                             "arquivo_senha");
    // Read for both drivers, so a named role password file that cannot be read stops an SQLite
    // station too.
    c.senhaPapel = LerSegredo("ESTACAO_SENHA_PAPEL", info,
                              ini.value("sessao/arquivo_senha_papel").toString(),
                              "arquivo_senha_papel");
    return c;
}

// The login keeps its case in usuario, as the server may distinguish it, and is raised only here:
// "estacao" gives "ESTACAO". Ler has already put usuarioSessao in capitals.
QString TConfiguracao::UsuarioConectado() const
{
    return driver == TDriverBanco::PostgreSQL ? usuario.toUpper() : usuarioSessao;
}

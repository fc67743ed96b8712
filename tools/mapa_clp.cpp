/*
 * Settles which holding register each PLC tag uses. An existing map file is looked up tag by tag;
 * a path with no file gets a new map holding the defaults, which the run then uses too, so a later
 * run with the same tag names reads back the same registers. Problems leave through Recusar, so a
 * caller that gets a result has a complete set.
 */
#include "mapa_clp.h"

#include "mapa_tags.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

TRegistradoresClp RegistradoresPadrao()
{
    // The handshake registers come from the struct's initializers; only the data slots need
    // filling, here registers 10 to 41.
    TRegistradoresClp r;
    for (int i = 0; i < QuantidadeTagsDados; ++i)
        r.dados[i] = RegistradorDadosPadrao + i;
    return r;
}

QString NomeDado(const TOpcoesClp& o, int i)
{
    return o.tagDados + "[" + QString::number(i) + "]";
}

// The map read as the station's tag library reads it.
std::vector<TagMapa> LerMapa(const QString& caminho)
{
    std::vector<TagMapa> tags;
    std::string erro;
    // PrepararRegistradores checks only that the path exists, which a directory also satisfies; it
    // is refused here.
    if (!QFileInfo(caminho).isFile())
        Recusar(QString("O mapa de tags \"%1\" não é um arquivo.").arg(caminho));
    if (!LerMapaTags(caminho.toStdString(), tags, erro)) {
        // The library's reason is made into a sentence like the other messages, with a capital
        // first letter and a full stop.
        const QString motivo = QString::fromStdString(erro);
        Recusar(motivo.left(1).toUpper() + motivo.mid(1) + ".");
    }
    return tags;
}

// The register of the integer tag NOME: the one the map gives it or, for BASE[i] that the map
// does not name, BASE's register plus i.
int LocalizarTag(const std::vector<TagMapa>& tags, const QString& caminho, const QString& nome)
{
    const std::optional<TagMapa> tag = ProcurarTag(tags, nome.toStdString());
    if (!tag)
        Recusar(QString("A tag %1 não está no mapa \"%2\" (nem como BASE[i] de uma tag BASE do mapa, até o "
                        "registrador 65535).").arg(nome, caminho));
    // Both refusals come before the register is used: past them the tag is known to exist and to
    // hold one integer.
    if (tag->texto || !tag->sequencia.empty())
        Recusar(QString("A tag %1 do mapa \"%2\" é de texto ou uma sequência; as tags do CLP são inteiras.")
                    .arg(nome, caminho));
    return tag->registro;
}

TRegistradoresClp LerRegistradores(const TOpcoesClp& o)
{
    const std::vector<TagMapa> tags = LerMapa(o.mapa);
    TRegistradoresClp r;
    r.dsr = LocalizarTag(tags, o.mapa, o.tagDsr);
    r.dtr = LocalizarTag(tags, o.mapa, o.tagDtr);
    // A set keeps a repeated register once, so its final size shows whether two tags collide.
    QSet<int> usados{r.dsr, r.dtr};
    for (int i = 0; i < QuantidadeTagsDados; ++i) {
        r.dados[i] = LocalizarTag(tags, o.mapa, NomeDado(o, i));
        usados.insert(r.dados[i]);
    }
    // All distinct, the 32 data tags and the 2 handshake tags make 34 registers; a single shared
    // one leaves 33.
    if (usados.size() < QuantidadeTagsDados + 2)
        Recusar(QString("O mapa \"%1\" põe duas das tags %2, %3 e %4[0] a %4[%5] no mesmo registrador.")
                    .arg(o.mapa, o.tagDsr, o.tagDtr, o.tagDados, QString::number(QuantidadeTagsDados - 1)));
    return r;
}

void EscreverMapa(const TOpcoesClp& o)
{
    // Only the base data tag gets a line, since slot i is found as its register plus i: 10 + 31 =
    // 41 for the last, the same as in RegistradoresPadrao. The names and numbers go in with a
    // single arg call, so a percent sign in a tag name is not taken for a placeholder.
    const QByteArray texto =
        QString("# Tags do CLP da esteira Asuan (simulador_clp).\n"
                "# %1: 1, a estação pronta para uma caixa; 0, ocupada com uma.\n"
                "# %2: 1, uma caixa nos dados.\n"
                "# %3[0] a %3[%4]: os códigos dos caracteres da caixa, nos registradores\n"
                "# seguintes ao de %3.\n"
                "%1 = %5\n%2 = %6\n%3 = %7\n")
            .arg(o.tagDsr, o.tagDtr, o.tagDados, QString::number(QuantidadeTagsDados - 1),
                 QString::number(RegistradorDsrPadrao), QString::number(RegistradorDtrPadrao),
                 QString::number(RegistradorDadosPadrao))
            .toUtf8();
    QFile arquivo(o.mapa);
    // Both sizes are in bytes, as the text is already UTF-8; a short write counts as a failure,
    // just like a file that does not open.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text) || arquivo.write(texto) != texto.size())
        Recusar(QString("Não foi possível escrever o mapa de tags \"%1\": %2.").arg(o.mapa, arquivo.errorString()));
}

} // namespace

TRegistradoresClp PrepararRegistradores(const TOpcoesClp& opcoes)
{
    // An existing map is only read, never overwritten, so registers edited by hand are kept.
    if (!opcoes.mapa.isEmpty() && QFileInfo::exists(opcoes.mapa))
        return LerRegistradores(opcoes);
    if (!opcoes.mapa.isEmpty())
        EscreverMapa(opcoes);
    return RegistradoresPadrao();
}

/*
 * Prepares the two speech requests and reduces each answer to what the caller needs: the audio
 * bytes for speech(), the transcript for transcribe(). Errors from the client are passed on
 * unchanged. transcribe() settles everything that can fail locally, the duration and then the file
 * part, before it uploads, so a refusal sends nothing.
 */
#include "api/SpeechEndpoints.h"

#include "api/DownloadedFile.h"
#include "api/EndpointCall.h"
#include "api/MultipartForm.h"
#include "models/CharacterCut.h"
#include "models/KeyedEncoder.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace parlane::SpeechEndpoints {

std::optional<QString> durationText(double seconds) {
    // to_chars would write these as "inf" or "nan", which are not decimals.
    if (!std::isfinite(seconds)) {
        return std::nullopt;
    }
    // Fixed notation in its shortest round-trip form: never an exponent, whatever the size.
    char buffer[400];
    // 400 characters hold any finite double in this notation: the largest has 309 digits before
    // the point, and the smallest, about 5e-324, needs some 326 characters.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    if (error != std::errc()) {
        return std::nullopt;
    }
    // to_chars writes no terminating zero, so the length has to come from `end`.
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (!text.contains(u'.')) {
        text += u".0"_s;
    }
    return text;
}

Call speech(APIClient& client, const QString& text, const QString& voice, QObject* context,
            APIClient::Done<QByteArray> done) {
    const JSONValue body = KeyedEncoder()
                               .set(u"text"_s, leadingCharacters(text, speechTextLimit))
                               .set(u"voice"_s, voice)
                               .value();
    return client.download(
        HTTPMethod::Post, u"/api/tts"_s, {}, body, context,
        [done = std::move(done)](Result<DownloadedFile, APIError> file) {
            if (!file) {
                done(file.error());
                return;
            }
            done(file->data);
        },
        speechAudioLimit);
}

Call transcribe(APIClient& client, const QByteArray& audio, const QString& filename, const QString& mime,
                const std::optional<QString>& language, std::optional<double> durationSeconds,
                QObject* context, APIClient::Done<QString> done) {
    const std::optional<QString> duration = durationSeconds ? durationText(*durationSeconds) : std::nullopt;
    // `duration` is empty in two cases, told apart here: no duration given goes on without the
    // field, while one that durationText() could not write, such as NaN, is refused.
    if (durationSeconds && !duration) {
        return EndpointCall::failed<QString>(
            context, std::move(done), APIError::invalidRequest(u"Durée d'enregistrement invalide."_s));
    }
    MultipartForm form(MultipartForm::makeBoundary());
    // The file part comes first, and a false return means it was not accepted, so the form is
    // dropped before any upload.
    if (!form.appendFile(u"audio"_s, filename, mime, audio)) {
        return EndpointCall::failed<QString>(context, std::move(done),
                                                 APIError::invalidRequest(u"Type de fichier invalide."_s));
    }
    if (language && !language->isEmpty()) {
        (void)form.appendField(u"language"_s, *language);
    }
    if (duration) {
        (void)form.appendField(u"durationSec"_s, *duration);
    }
    return client.upload(
        u"/api/stt"_s, form, context, [done = std::move(done)](Result<JSONValue, APIError> answer) {
            if (!answer) {
                done(answer.error());
                return;
            }
            // Both pointers can be null: find() when the key is missing, stringRef() when the
            // value is not a string. Either case still counts as success.
            const JSONValue* text = answer->find(u"text"_s);
            done(text != nullptr && text->stringRef() != nullptr ? *text->stringRef() : QString());
        });
}

} // namespace parlane::SpeechEndpoints

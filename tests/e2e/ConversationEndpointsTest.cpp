// The conversation calls, their reports and lenses against the devserver: the exact request each one
// sends (method, raw path with an awkward id, sorted query, body bytes) and the answer it decodes.
#include "DevServerFixture.h"
#include "EndpointFixture.h"

#include "api/ConversationEndpoints.h"
#include "api/LensEndpoints.h"
#include "api/ReportEndpoints.h"

#include <QSignalSpy>

#include <functional>

using namespace parlane;
using namespace parlane::test;

namespace {

// An id of the demo data whose slash would split the path in two if it were sent raw. The encoded
// form below is written by hand, so the two must change together.
const QString awkward = QStringLiteral("a/b c");
const std::string awkwardPath = "/api/conversations/a%2Fb%20c";

// Must match the client's message character for character, since the tests compare whole errors.
QString unexpectedAnswer(const std::string& path) {
    return QStringLiteral("Réponse inattendue du serveur (") + QString::fromStdString(path) +
           QStringLiteral(").");
}

// Signs in before each test, then runs the calls one at a time through run(), which turns their
// callbacks into a returned Result. The devserver's record of requests is the other half of each
// check.
class ConversationCalls : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        signIn();
        // Drops what signing in sent, so that a test can count its own requests, or expect none at
        // all.
        server.state().clearRequests();
    }

    // Runs one call to its end.
    template <typename T> Result<T, APIError> run(const std::function<Call(APIClient::Done<T>)>& start) {
        // Empty until the callback has run, which is what wait() looks at. The callback writes to
        // this local by reference, so the call has to be over before run returns.
        std::optional<Result<T, APIError>> outcome;
        start([&](Result<T, APIError> result) { outcome = std::move(result); });
        return wait(outcome);
    }

    // Needs at least one recorded request, because back() on an empty list is undefined. Callers
    // check the count or wait for the call to end first.
    devserver::RecordedRequest last() { return server.state().requests().back(); }
};

// The expected request as raw text. The body is compared byte for byte, so the JSON in the rows
// has its keys in the order the client writes them, which is alphabetical.
struct Wire {
    std::string method;
    std::string path;
    std::string query;
    std::string body;
};

// Uses EXPECT_ for each part so that one mismatch does not hide the others, and adds the row's
// name to tell which call failed.
void expectWire(const devserver::RecordedRequest& got, const Wire& expected, const char* name) {
    EXPECT_EQ(got.method, expected.method) << name;
    EXPECT_EQ(got.path, expected.path) << name;
    EXPECT_EQ(got.query, expected.query) << name;
    EXPECT_EQ(got.body, expected.body) << name;
}

} // namespace

// One row per call form: what reaches the server. Every call here succeeds against the demo data.
TEST_F(ConversationCalls, SendExactlyTheirRequests) {
    using namespace ConversationEndpoints;
    using Ok = Result<void, APIError>;
    APIClient& c = *client;
    QObject* ctx = &context;
    // Reduces a Result of one type to Result<void>, keeping the error and dropping the value, so
    // that calls with different answers fit in one table.
    const auto ok = [](auto result) { return result.ok() ? Ok() : Ok(result.error()); };
    ConversationPatch leaveProject;
    // A Nullable has three states. Left unset, the field is not sent; null() sends an explicit
    // null, here to leave the project; of() sends a value.
    leaveProject.projectId = Nullable<QString>::null();
    ConversationPatch several;
    several.title = QStringLiteral("Gaspésie en 5 jours");
    // A false that was set must still be sent: only fields left unset are missing from the body.
    several.pinned = false;
    several.favorite = true;
    several.branchLabel = Nullable<QString>::null();
    several.projectId = Nullable<QString>::of(QStringLiteral("proj_voyage"));

    struct Case {
        const char* name;
        // Deferred so that each call runs inside the loop below, after the record of requests has
        // been cleared.
        std::function<Ok()> call;
        Wire wire;
    };
    // Returns the call for one row. The filter, text, project and limit are copied, since they are
    // gone when this lambda returns, while the client and context outlive the table and stay
    // references.
    const auto list = [&](ConversationFilter f, std::optional<QString> q, Nullable<QString> p, int limit) {
        return [&, f, q, p, limit] {
            return ok(run<QList<Conversation>>(
                [&](auto done) { return listConversations(c, f, q, p, limit, ctx, done); }));
        };
    };
    // The list rows separate cases that look alike. An empty text sends no q, but two blanks go
    // out as q=%20%20. An unset project sends nothing, but a null one sends "project=" with no
    // value. The filter all adds no parameter, while the others each add a flag such as
    // archived=1.
    const Case cases[] = {
        {"list, all",
         list(ConversationFilter::all, std::nullopt, {}, 300),
         {"GET", "/api/conversations", "limit=300", ""}},
        {"list, empty text",
         list(ConversationFilter::all, QString(), {}, 20),
         {"GET", "/api/conversations", "limit=20", ""}},
        {"list, favourites with a blank text",
         list(ConversationFilter::favorites, QStringLiteral("  "), {}, 20),
         {"GET", "/api/conversations", "favorite=1&limit=20&q=%20%20", ""}},
        {"list, project none",
         list(ConversationFilter::archived, std::nullopt, Nullable<QString>::null(), 300),
         {"GET", "/api/conversations", "archived=1&limit=300&project=", ""}},
        {"list, a project and a text with +",
         list(ConversationFilter::pinned, QStringLiteral("a+b"),
              Nullable<QString>::of(QStringLiteral("proj voyage")), 300),
         {"GET", "/api/conversations", "limit=300&pinned=1&project=proj%20voyage&q=a%2Bb", ""}},
        {"detail",
         [&] {
             return ok(
                 run<ConversationDetail>([&](auto done) { return conversation(c, awkward, ctx, done); }));
         },
         {"GET", awkwardPath, "all=1", ""}},
        {"create, nothing given",
         [&] {
             // With nothing given the body is still an empty object, not an empty string.
             return ok(
                 run<Conversation>([&](auto done) { return createConversation(c, {}, {}, {}, ctx, done); }));
         },
         {"POST", "/api/conversations", "", "{}"}},
        {"create",
         [&] {
             return ok(run<Conversation>([&](auto done) {
                 return createConversation(c, QStringLiteral("Voyage"), QStringLiteral("claude-sonnet"),
                                           QStringLiteral("proj_voyage"), ctx, done);
             }));
         },
         {"POST", "/api/conversations", "",
          R"({"modelId":"claude-sonnet","projectId":"proj_voyage","title":"Voyage"})"}},
        {"patch, out of the project",
         [&] {
             return ok(run<Conversation>(
                 [&](auto done) { return updateConversation(c, awkward, leaveProject, ctx, done); }));
         },
         {"PATCH", awkwardPath, "", R"({"projectId":null})"}},
        {"patch, several fields",
         [&] {
             return ok(run<Conversation>(
                 [&](auto done) { return updateConversation(c, awkward, several, ctx, done); }));
         },
         {"PATCH", awkwardPath, "",
          R"({"branchLabel":null,"favorite":true,"pinned":false,"projectId":"proj_voyage","title":"Gaspésie en 5 jours"})"}},
        {"delete (204)",
         [&] { return run<void>([&](auto done) { return deleteConversation(c, awkward, ctx, done); }); },
         {"DELETE", awkwardPath, "", "{}"}},
        {"activate a branch",
         [&] {
             // Shares its path and method with creating a branch. Only the body tells them apart:
             // "activate" here, "messageId" there.
             return run<void>(
                 [&](auto done) { return activateBranch(c, awkward, QStringLiteral("m2b"), ctx, done); });
         },
         {"POST", awkwardPath + "/branch", "", R"({"activate":"m2b"})"}},
        {"branch, blank label",
         [&] {
             // A label of blanks counts as no label, so the key is left out instead of being sent
             // empty.
             return ok(run<Conversation>([&](auto done) {
                 return createBranch(c, awkward, QStringLiteral("m2"), QStringLiteral("   "), ctx, done);
             }));
         },
         {"POST", awkwardPath + "/branch", "", R"({"messageId":"m2"})"}},
        {"branch, label trimmed",
         [&] {
             // Spaces, the line break and the tab around the label go, while the space inside it
             // stays.
             return ok(run<Conversation>([&](auto done) {
                 return createBranch(c, awkward, QStringLiteral("m2"),
                                     QStringLiteral(" \n Variante côtière\t"), ctx, done);
             }));
         },
         {"POST", awkwardPath + "/branch", "", R"({"label":"Variante côtière","messageId":"m2"})"}},
        {"export, whole tree",
         [&] {
             // The "+" of the format must become %2B, because a raw one in a query can be read as
             // a space. The true argument becomes tree=1.
             return ok(run<DownloadedFile>([&](auto done) {
                 return exportConversation(c, awkward, QStringLiteral("md+json"), true, ctx, done);
             }));
         },
         {"GET", awkwardPath + "/export", "format=md%2Bjson&tree=1", ""}},
        {"cancel, run only",
         [&] {
             // The id left out here has no key in the body, not even a null one.
             return run<void>(
                 [&](auto done) { return cancelTurn(c, QStringLiteral("run_1"), {}, ctx, done); });
         },
         {"POST", "/api/chat/cancel", "", R"({"runId":"run_1"})"}},
        {"context, no model",
         [&] {
             return ok(run<ContextReport>(
                 [&](auto done) { return ReportEndpoints::conversationContext(c, awkward, {}, ctx, done); }));
         },
         {"GET", awkwardPath + "/context", "", ""}},
        {"context, a model",
         [&] {
             // A slash is escaped in the query as well as in the path: mistral/large+1 is sent as
             // mistral%2Flarge%2B1.
             return ok(run<ContextReport>([&](auto done) {
                 return ReportEndpoints::conversationContext(c, awkward, QStringLiteral("mistral/large+1"),
                                                             ctx, done);
             }));
         },
         {"GET", awkwardPath + "/context", "model=mistral%2Flarge%2B1", ""}},
        {"timeline",
         [&] {
             return ok(run<ConversationTimeline>(
                 [&](auto done) { return ReportEndpoints::conversationTimeline(c, awkward, ctx, done); }));
         },
         {"GET", awkwardPath + "/timeline", "", ""}},
        {"tree",
         [&] {
             return ok(run<ConversationTree>(
                 [&](auto done) { return ReportEndpoints::conversationTree(c, awkward, ctx, done); }));
         },
         {"GET", awkwardPath + "/tree", "", ""}},
        {"lenses",
         [&] {
             // Lenses have one fixed path, so the id travels in the query and not as a path
             // segment.
             return ok(
                 run<LensList>([&](auto done) { return LensEndpoints::lenses(c, awkward, ctx, done); }));
         },
         {"GET", "/api/lens", "messageId=a%2Fb%20c", ""}},
        {"delete a lens",
         [&] {
             return run<void>([&](auto done) {
                 return LensEndpoints::deleteLens(c, QStringLiteral("lens 1/2"), ctx, done);
             });
         },
         {"DELETE", "/api/lens", "id=lens%201%2F2", "{}"}},
    };
    for (const Case& row : cases) {
        server.state().clearRequests();
        const Ok outcome = row.call();
        EXPECT_TRUE(outcome.ok()) << row.name << ": "
                                  << (outcome.ok() ? "" : outcome.error().message.toStdString());
        // Exactly one request for each call, so an extra or repeated one fails the row. It also
        // guards last(), which needs a request to return.
        ASSERT_EQ(server.state().requests().size(), 1u) << row.name;
        expectWire(last(), row.wire, row.name);
    }
}

TEST_F(ConversationCalls, DecodeTheirAnswers) {
    using namespace ConversationEndpoints;
    const auto list = run<QList<Conversation>>([&](auto done) {
        return listConversations(*client, ConversationFilter::all, std::nullopt,
                                 Nullable<QString>::of(QStringLiteral("proj_voyage")), 300, &context, done);
    });
    ASSERT_TRUE(list.ok());
    // Stops here on a wrong size, since at() below needs three elements.
    ASSERT_EQ(list->size(), 3);
    EXPECT_EQ(list->at(1).branchLabel, QStringLiteral("Hiver"));
    EXPECT_EQ(list->at(2).id, awkward);
    EXPECT_EQ(list->at(2).messageCount, 6);

    const auto detail =
        run<ConversationDetail>([&](auto done) { return conversation(*client, awkward, &context, done); });
    ASSERT_TRUE(detail.ok());
    EXPECT_EQ(detail->conversation.title, QStringLiteral("Itinéraire Gaspésie"));
    ASSERT_EQ(detail->messages.size(), 3);
    EXPECT_FALSE(detail->messages[2].active); // the other version of the answer
    EXPECT_EQ(detail->siblings.size(), 1);
    EXPECT_EQ(detail->attachments.size(), 1); // the attachment without id is dropped

    // No label is given, so the one checked below can only come from the server's answer.
    const auto branch = run<Conversation>([&](auto done) {
        return createBranch(*client, awkward, QStringLiteral("m2"), std::nullopt, &context, done);
    });
    ASSERT_TRUE(branch.ok());
    EXPECT_EQ(branch->parentId, awkward);
    EXPECT_EQ(branch->branchLabel, QStringLiteral("Variante côtière"));

    const auto file = run<DownloadedFile>([&](auto done) {
        return exportConversation(*client, awkward, QStringLiteral("markdown"), false, &context, done);
    });
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->filename, QStringLiteral("Itinéraire.md"));
    EXPECT_EQ(file->mime, QStringLiteral("text/markdown"));
    // Written to a private file as it arrives, like every export, never held whole in memory.
    EXPECT_TRUE(file->data.isEmpty());
    // The file is read through this path next, so the test stops if there is none.
    ASSERT_TRUE(file->path.has_value());
    EXPECT_TRUE(EndpointFixture::contents(*file).startsWith("# Itinéraire Gaspésie"));
}

TEST_F(ConversationCalls, DecodeTheReportsDroppingBadElementsAlone) {
    const auto report = run<ContextReport>([&](auto done) {
        return ReportEndpoints::conversationContext(*client, awkward, std::nullopt, &context, done);
    });
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->model->contextWindow, 128000);
    ASSERT_EQ(report->files.size(), 2); // the text element is dropped
    EXPECT_EQ(report->files[0].sizeBytes, 48213);
    EXPECT_EQ(report->files[1].filename, QStringLiteral("notes.txt"));
    EXPECT_EQ(report->tools.list.size(), 2);

    const auto timeline = run<ConversationTimeline>(
        [&](auto done) { return ReportEndpoints::conversationTimeline(*client, awkward, &context, done); });
    ASSERT_TRUE(timeline.ok());
    ASSERT_EQ(timeline->events.size(), 4); // the string element is dropped, the rest renumbered
    // The index is the position after dropping, while recordId keeps the server's own value: the
    // event now at 1 still has record id "2".
    EXPECT_EQ(timeline->events[1].index, 1);
    EXPECT_EQ(timeline->events[1].recordId, QStringLiteral("2"));
    EXPECT_EQ(timeline->events[2].kind(), TimelineEvent::Kind::modelSwitch);
    // An event of a kind the client does not know is kept as unknown, not dropped like a malformed
    // element.
    EXPECT_EQ(timeline->events[3].kind(), TimelineEvent::Kind::unknown);

    const auto tree = run<ConversationTree>(
        [&](auto done) { return ReportEndpoints::conversationTree(*client, awkward, &context, done); });
    ASSERT_TRUE(tree.ok());
    EXPECT_EQ(tree->current, awkward);
    EXPECT_EQ(tree->family.size(), 2); // the node without id is dropped
    ASSERT_EQ(tree->variants.size(), 1);
    EXPECT_EQ(tree->variants[0].options.size(), 2);

    const auto lenses =
        run<LensList>([&](auto done) { return LensEndpoints::lenses(*client, awkward, &context, done); });
    ASSERT_TRUE(lenses.ok());
    EXPECT_EQ(lenses->kinds.size(), 2);
    ASSERT_EQ(lenses->lenses.size(), 1);
    EXPECT_EQ(lenses->lenses[0].modelId, QStringLiteral("claude-sonnet"));
}

// Answers that do not decode fail with the message naming the path, without the query.
TEST_F(ConversationCalls, UndecodableAnswersNameTheirPath) {
    using namespace ConversationEndpoints;
    // The devserver's answers for this id arrive but do not decode.
    const QString bad = QStringLiteral("conv_bad");
    struct Case {
        const char* name;
        std::function<Result<void, APIError>()> call;
        QString message;
    };
    // Passes a success on as well, so a call that decodes after all is caught by the ASSERT_FALSE
    // in the loop.
    const auto failure = [](auto result) {
        return result.ok() ? Result<void, APIError>() : Result<void, APIError>(result.error());
    };
    const Case cases[] = {
        {"list with one bad conversation",
         [&] {
             // One bad conversation fails the whole list, whereas the reports drop a bad element
             // and keep the rest.
             return failure(run<QList<Conversation>>([&](auto done) {
                 return listConversations(*client, ConversationFilter::all, QStringLiteral("malformé"), {},
                                          20, &context, done);
             }));
         },
         unexpectedAnswer("/api/conversations")},
        {"detail",
         [&] {
             return failure(run<ConversationDetail>(
                 [&](auto done) { return conversation(*client, bad, &context, done); }));
         },
         unexpectedAnswer("/api/conversations/conv_bad")},
        {"patch",
         [&] {
             // A patch with no field set is still sent: the error expected here comes from
             // decoding its answer.
             return failure(run<Conversation>(
                 [&](auto done) { return updateConversation(*client, bad, {}, &context, done); }));
         },
         unexpectedAnswer("/api/conversations/conv_bad")},
        {"context",
         [&] {
             // The model puts a query on the request, which shows that the message leaves it out.
             return failure(run<ContextReport>([&](auto done) {
                 return ReportEndpoints::conversationContext(*client, bad, QStringLiteral("m"), &context,
                                                             done);
             }));
         },
         unexpectedAnswer("/api/conversations/conv_bad/context")},
        {"timeline",
         [&] {
             return failure(run<ConversationTimeline>([&](auto done) {
                 return ReportEndpoints::conversationTimeline(*client, bad, &context, done);
             }));
         },
         unexpectedAnswer("/api/conversations/conv_bad/timeline")},
        {"tree",
         [&] {
             return failure(run<ConversationTree>(
                 [&](auto done) { return ReportEndpoints::conversationTree(*client, bad, &context, done); }));
         },
         unexpectedAnswer("/api/conversations/conv_bad/tree")},
        {"lenses",
         [&] {
             // The bad id is only in the query here, so the expected message names nothing but the
             // fixed path.
             return failure(run<LensList>([&](auto done) {
                 return LensEndpoints::lenses(*client, QStringLiteral("msg_bad"), &context, done);
             }));
         },
         unexpectedAnswer("/api/lens")},
    };
    for (const Case& row : cases) {
        const Result<void, APIError> outcome = row.call();
        ASSERT_FALSE(outcome.ok()) << row.name;
        EXPECT_EQ(outcome.error(), APIError::decoding(row.message)) << row.name;
    }
}

// An id that cannot be one path segment is refused locally, and nothing is sent.
TEST_F(ConversationCalls, RefuseIdsThatAreNotSegments) {
    // An empty id would leave the path of the list itself with a trailing slash. "." and ".." are
    // dot segments that URL resolution removes, so a DELETE for ".." could end up at /api.
    for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        const auto result = run<void>([&](auto done) {
            return ConversationEndpoints::deleteConversation(*client, id, &context, done);
        });
        ASSERT_FALSE(result.ok());
        // Only the kind is compared, so the wording of the message is free to change. The empty
        // string is there just to build an error of that kind.
        EXPECT_EQ(result.error().kind, APIError::invalidRequest(QString()).kind);
    }
    EXPECT_TRUE(server.state().requests().empty());
}

TEST_F(ConversationCalls, RunALensAsAnEventStream) {
    // Returns the stream at once; its content arrives through signals. Both connections below are
    // made before wait() runs the event loop.
    EventStream* stream =
        LensEndpoints::runLens(*client, awkward, QStringLiteral("critique"), std::nullopt, &context);
    // Chunks can be cut at any byte, so they are joined before looking for an event.
    QByteArray received;
    QObject::connect(stream, &EventStream::chunk, &context,
                     [&](const QByteArray& bytes) { received += bytes; });
    QSignalSpy finished(stream, &EventStream::finished);
    ASSERT_TRUE(finished.wait(20'000));
    // The signal carries an optional error, and an empty one means the stream ended normally.
    EXPECT_FALSE(finished.at(0).at(0).value<std::optional<APIError>>().has_value());
    EXPECT_TRUE(received.contains("event: done"));
    const auto recorded = last();
    // The model was not given, so the body has no key for it. The slash stays as it is, since JSON
    // needs no percent encoding.
    expectWire(recorded, {"POST", "/api/lens", "", R"({"lens":"critique","messageId":"a/b c"})"}, "run lens");
    EXPECT_EQ(recorded.header("accept"), "text/event-stream");
}

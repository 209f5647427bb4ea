/*
 * Decodes the conversation graph and answers questions about its links. Nodes, links and project
 * groups are each decoded on their own, with only their identifying texts required, and the outer
 * decode collects those that succeed. It filters nodes first, because the set of kept ids then
 * decides which links may stay. The two queries scan the link list on every call and keep no
 * index.
 */
#include "models/Constellation.h"

#include "models/KeyedDecoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<Constellation::Node> Constellation::Node::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(u"id"_s);
    if (!id) {
        return id.error();
    }
    Node node;
    node.id = *id;
    node.title = fields.string(u"title"_s).value_or(QString());
    node.projectId = fields.string(u"projectId"_s);
    node.projectName = fields.string(u"projectName"_s);
    node.projectColor = fields.string(u"projectColor"_s);
    node.modelId = fields.string(u"modelId"_s);
    node.messages = fields.decodeLenientInt(u"messages"_s).value_or(0);
    node.costUsd = fields.decodeLenientDouble(u"costUsd"_s);
    // The parent id is not checked against the graph's nodes, so it may name a conversation that
    // is not among them.
    node.parentId = fields.string(u"parentId"_s);
    node.branchLabel = fields.string(u"branchLabel"_s);
    node.pinned = fields.boolean(u"pinned"_s).value_or(false);
    node.favorite = fields.boolean(u"favorite"_s).value_or(false);
    node.lastAt = fields.date(u"lastAt"_s);
    node.createdAt = fields.date(u"createdAt"_s);
    return node;
}

Result<Constellation::Link> Constellation::Link::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    Result<QString> source = fields.require<QString>(u"source"_s);
    if (!source) {
        return source.error();
    }
    Result<QString> target = fields.require<QString>(u"target"_s);
    if (!target) {
        return target.error();
    }
    Link link;
    link.source = *source;
    link.target = *target;
    // Link kinds are not validated here, so an unfamiliar one survives and is found only by
    // linksOfKind with that exact text.
    link.kind = fields.string(u"kind"_s).value_or(u"topic"_s);
    link.weight = fields.decodeLenientDouble(u"weight"_s).value_or(1.0);
    return link;
}

Result<Constellation::ProjectGroup> Constellation::ProjectGroup::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(u"id"_s);
    if (!id) {
        return id.error();
    }
    ProjectGroup group;
    group.id = *id;
    group.name = fields.string(u"name"_s);
    group.color = fields.string(u"color"_s);
    group.count = fields.decodeLenientInt(u"count"_s).value_or(0);
    return group;
}

Result<Constellation> Constellation::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    Constellation graph;

    QSet<QString> kept;
    const QList<Node> nodes = fields.lossyList<Node>(u"nodes"_s);
    graph.nodes.reserve(nodes.size());
    // A repeated id is skipped whole, not merged: of a, b, a the second a is lost with its title
    // and dates. The kept ids must be complete before the links are filtered below.
    for (const Node& node : nodes) {
        if (!kept.contains(node.id)) {
            kept.insert(node.id);
            graph.nodes.append(node);
        }
    }

    // The views and the layout may rely on every link joining two different nodes of the graph.
    const QList<Link> links = fields.lossyList<Link>(u"links"_s);
    graph.links.reserve(links.size());
    for (const Link& link : links) {
        // With nodes a and b, the link a→b stays, while a→a and a→x are dropped. Links to a node
        // that failed to decode go the same way, as its id was never kept.
        if (link.source != link.target && kept.contains(link.source) && kept.contains(link.target)) {
            graph.links.append(link);
        }
    }

    graph.projects = fields.lossyList<ProjectGroup>(u"projects"_s);

    // A missing "basis", or one that is not an object, leaves the map empty.
    if (const JSONValue* basis = fields.present(u"basis"_s)) {
        if (const JSONValue::Object* entries = basis->objectRef()) {
            for (auto it = entries->constBegin(); it != entries->constEnd(); ++it) {
                if (const QString* text = it.value().stringRef()) {
                    graph.basis.insert(it.key(), *text);
                }
            }
        }
    }
    return graph;
}

QList<Constellation::Link> Constellation::linksOfKind(const QString& kind) const {
    QList<Link> found;
    for (const Link& link : links) {
        if (link.kind == kind) {
            found.append(link);
        }
    }
    return found;
}

// Direction is ignored and the set merges repeated links: a→b, b→a and c→a give b and c for a. An
// id that no link touches gives an empty set.
QSet<QString> Constellation::neighbourIds(const QString& id) const {
    QSet<QString> found;
    for (const Link& link : links) {
        if (link.source == id) {
            found.insert(link.target);
        } else if (link.target == id) {
            found.insert(link.source);
        }
    }
    return found;
}

} // namespace parlane

#pragma once

// An in-memory channel end for the IPC client's tests: the test decides whether the serving end
// exists, sees what the client sends and delivers messages and errors as the channel thread would.

#include "bsx/IPCChannel.h"
#include "win_room/InternalQBT/InternalQBTIPCClient.h"

#include <memory>
#include <vector>

struct InMemoryLink {
    bool serverGood{false};
    int attempts{0};
    int stops{0};
    bool refuseSends{false};
    tnx_ipc::Channel::Listener* listener{nullptr};
    std::vector<std::unique_ptr<Bsx::BsxMQ_Msg>> sent;
    std::vector<std::string> names;

    // Delivers a message to the client, as the channel thread does.
    void Deliver(Bsx::Archive::BsxMessageTemplate_0& message, int32_t id = -1)
    {
        Bsx::BsxMQ_Msg* flat = message.Flatten(id);
        listener->OnMessageReceived(flat, flat->GetId());
    }
    void DeliverRaw(int32_t id, const std::string& body)
    {
        listener->OnMessageReceived(new Bsx::BsxMQ_Msg(id, body), id);
    }
    [[nodiscard]] std::vector<int32_t> SentIds() const
    {
        std::vector<int32_t> ids;
        for (const auto& m : sent)
            ids.push_back(m->GetId());
        return ids;
    }
};

class InMemoryChannel final : public tnx_ipc::Channel {
public:
    InMemoryChannel(InMemoryLink& link, tnx_ipc::Channel::Listener* listener) : m_link(link)
    {
        m_link.listener = listener;
    }
    int IsServerGood() override
    {
        ++m_link.attempts;
        return m_link.serverGood ? 1 : 0;
    }
    bool Start() override { return m_link.serverGood; }
    void Stop() override { ++m_link.stops; }
    int SendMessage(Bsx::BsxMQ_Msg* msg) override
    {
        std::unique_ptr<Bsx::BsxMQ_Msg> owned(msg);
        if (m_link.refuseSends)
            return 0;
        m_link.sent.push_back(std::move(owned));
        return 1;
    }

private:
    InMemoryLink& m_link;
};

// Installs the in-memory channel for the object's lifetime.
class ScopedInMemoryChannel {
public:
    explicit ScopedInMemoryChannel(InMemoryLink& link)
    {
        InternalQBTIPCClient::SetChannelFactoryForTesting(
            [&link](const std::string& name, int, tnx_ipc::Channel::Listener* listener, int) {
                link.names.push_back(name);
                return std::make_unique<InMemoryChannel>(link, listener);
            });
    }
    ~ScopedInMemoryChannel() { InternalQBTIPCClient::SetChannelFactoryForTesting({}); }
};

// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-mcp driven by the official Model Context Protocol SDK's client over its stdio transport, as a
// desktop assistant drives it: the tools, three of the book's worked castings, a resource, the prompt,
// and the book written (a casting, then its outcome, which the statistics count) only under --allow-write.
//
// Environment: ZORVIN_MCP and ZORVIN_CAST, the two built programs. Run with node --test.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const server = process.env.ZORVIN_MCP;
const castProgram = process.env.ZORVIN_CAST;
assert.ok(server && castProgram, 'ZORVIN_MCP and ZORVIN_CAST name the programs');

// The programs speak as written whatever the machine's locale and settings.
const environment = { LANG: 'C.UTF-8', XDG_CONFIG_HOME: '/nonexistent/zorvin-test', PATH: process.env.PATH ?? '' };

async function connect(args, folder) {
  const client = new Client({ name: 'zorvin-test', version: '1.0.0' });
  const transport = new StdioClientTransport({ command: server, args, cwd: folder, env: environment, stderr: 'pipe' });
  let errors = '';
  transport.stderr?.on('data', (chunk) => { errors += chunk; });
  await client.connect(transport);
  return { client, errors: () => errors };
}

function zorvinCast(args) {
  return execFileSync(castProgram, args, { env: environment, encoding: 'utf8' });
}

// The book's worked castings, by zorvin-cast's options without the dashes.
const worked = [
  { what: '观梅占 by a given lunar date', args: { lunar: ['辰', 12, 17, '申'] },
    command: ['--lunar', '辰', '12', '17', '申'], primary: '泽火革', upper: 2, lower: 3, moving: 1, changed: '泽山咸' },
  { what: '老人有忧色 by object and direction', args: { object: '乾', direction: '东南', hour: '卯' },
    command: ['--object', '乾', '--direction', '东南', '--hour', '卯'], primary: '天风姤', upper: 1, lower: 5, moving: 4,
    changed: '巽为风' },
  // Words take no hour, but the reading states the moment: a fixed one, so that both programs state the same.
  { what: '今日动静如何 by words', args: { words: '今日动静如何', at: '2018-04-16 12:00' },
    command: ['--words', '今日动静如何', '--at', '2018-04-16 12:00'], primary: '地风升', upper: 8, lower: 5, moving: 1, changed: '地天泰' },
];

test('zorvin-mcp through the SDK client', async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'zorvin-mcp-'));
  const { client } = await connect([], folder);
  t.after(async () => { await client.close(); rmSync(folder, { recursive: true, force: true }); });

  await t.test('negotiates the newest protocol version both sides know', () => {
    assert.equal(client.getServerVersion()?.name, 'zorvin-mcp');
    assert.ok(client.getServerCapabilities()?.tools);
  });

  await t.test('lists the tools, without save_record and record_outcome when not allowed to write', async () => {
    const { tools } = await client.listTools();
    const names = tools.map((tool) => tool.name).sort();
    assert.deepEqual(names, ['calendar', 'case_statistics', 'cast', 'list_records', 'lookup_images', 'show_record']);
    const cast = tools.find((tool) => tool.name === 'cast');
    assert.deepEqual(cast.inputSchema.properties.lunar.minItems, 4);
    assert.ok(cast.outputSchema, 'cast declares its structured output');
    await assert.rejects(client.callTool({ name: 'save_record', arguments: {} }), /save_record/);
    await assert.rejects(client.callTool({ name: 'record_outcome', arguments: { id: 1, result: '吉' } }),
                         /record_outcome/);
  });

  for (const c of worked) {
    await t.test(`casts ${c.what}`, async () => {
      const result = await client.callTool({ name: 'cast', arguments: c.args });
      assert.equal(result.isError, false, result.content?.[0]?.text);
      const s = result.structuredContent;
      assert.equal(s.primary.name, c.primary);
      assert.equal(s.primary.upper, c.upper);
      assert.equal(s.primary.lower, c.lower);
      assert.equal(s.primary.moving, c.moving);
      assert.equal(s.changed.name, c.changed);
      // The structured content is zorvin-cast --json's object and the text its reading, to the byte.
      assert.deepEqual(s, JSON.parse(zorvinCast(['--json', ...c.command])));
      assert.equal(result.content[0].type, 'text');
      assert.equal(result.content[0].text, zorvinCast(c.command));
    });
  }

  await t.test('takes numbers as strings and a script for one call, and says why a casting is refused', async () => {
    const asText = await client.callTool({ name: 'cast', arguments: { lunar: ['辰', '12', '17', '申'] } });
    assert.equal(asText.structuredContent.primary.name, '泽火革');
    const traditional = await client.callTool({ name: 'cast', arguments: { lunar: ['辰', 12, 17, '申'], lang: 'zh-Hant' } });
    assert.equal(traditional.structuredContent.primary.name, '澤火革');
    assert.deepEqual(traditional.structuredContent,
                     JSON.parse(zorvinCast(['--lang', 'zh-Hant', '--json', '--lunar', '辰', '12', '17', '申'])));
    const after = await client.callTool({ name: 'cast', arguments: { lunar: ['辰', 12, 17, '申'] } });
    assert.equal(after.structuredContent.primary.name, '泽火革', 'lang holds for its call only');
    const refused = await client.callTool({ name: 'cast', arguments: { count: 0, hour: '子' } });
    assert.equal(refused.isError, true);
    assert.match(refused.content[0].text, /count must be 1 or more/);
  });

  await t.test('gives the calendar of a moment', async () => {
    const result = await client.callTool({ name: 'calendar', arguments: { at: '2018-04-16 12:00' } });
    const s = result.structuredContent;
    assert.equal(s.moment, '2018-04-16 12:00:00');
    assert.deepEqual(s.lunar, { year: 2018, month: 3, day: 1, leap: false });
    assert.equal(s.pillars[0], '戊戌');
    assert.equal(s.term.name, '清明');
  });

  await t.test('reads the 周易 text of a hexagram, in both scripts', async () => {
    const simplified = await client.readResource({ uri: 'zorvin://zhouyi/zh-Hans/011101' });
    assert.match(simplified.contents[0].text, /^火风鼎（鼎）\n卦辞　元吉，亨。/);
    const traditional = await client.readResource({ uri: 'zorvin://zhouyi/zh-Hant/011101' });
    assert.match(traditional.contents[0].text, /^火風鼎（鼎）\n卦辭　/);
    const { resources } = await client.listResources();
    assert.equal(resources.length, 2 * (64 + 8));
    await assert.rejects(client.readResource({ uri: 'zorvin://zhouyi/zh-Hans/0111' }), /-32002/);
  });

  await t.test('gets the prompt that reads a casting as the book reads it', async () => {
    const { prompts } = await client.listPrompts();
    assert.deepEqual(prompts.map((p) => p.name), ['read_casting']);
    const prompt = await client.getPrompt({
      name: 'read_casting',
      arguments: { casting: JSON.stringify({ lunar: ['辰', 12, 17, '申'] }), question: '此梅可折否' },
    });
    const text = prompt.messages[0].content.text;
    assert.match(text, /此梅可折否/);
    assert.match(text, /WHAT IS THE BOOK'S/);
    assert.match(text, /WHAT IS YOURS/);
    assert.match(text, /泽火革/);
  });

  await t.test('wrote nothing', () => {
    assert.equal(existsSync(join(folder, 'info.db')), false);
  });
});

test('zorvin-mcp --allow-write saves a casting and its outcome into the book', async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'zorvin-mcp-'));
  const { client } = await connect(['--allow-write'], folder);
  t.after(async () => { await client.close(); rmSync(folder, { recursive: true, force: true }); });

  const { tools } = await client.listTools();
  const save = tools.find((tool) => tool.name === 'save_record');
  assert.ok(save, 'save_record is offered');
  assert.match(save.description, /--allow-write/);
  const saved = await client.callTool({
    name: 'save_record',
    arguments: { upper: 3, lower: 5, moving: 2, question: '问财', outcome: '后果得财', moment: '2018-04-16 12:00' },
  });
  assert.equal(saved.isError, false, saved.content?.[0]?.text);
  assert.equal(saved.structuredContent.saved['名称'], '火风鼎2');

  const listed = await client.callTool({ name: 'list_records', arguments: { filter: '问财' } });
  assert.equal(listed.structuredContent.records.length, 1);
  const record = listed.structuredContent.records[0];
  assert.equal(record['占测时间'], '2018/4/16 12:0');
  const shown = await client.callTool({ name: 'show_record', arguments: { id: record.id } });
  assert.equal(shown.structuredContent.reading.primary.name, '火风鼎');
  assert.equal(shown.structuredContent.reading.calendar, null);
  assert.equal('result' in shown.structuredContent.record, false, 'no outcome given yet');

  // Its outcome, then the book's statistics, which count it.
  const given = await client.callTool({
    name: 'record_outcome', arguments: { id: record.id, result: '吉', date: '2018-04-20', note: '得财' },
  });
  assert.equal(given.isError, false, given.content?.[0]?.text);
  const again = await client.callTool({ name: 'show_record', arguments: { id: record.id } });
  assert.deepEqual([again.structuredContent.record.result, again.structuredContent.record.result_date,
                    again.structuredContent.record.result_note], ['吉', '2018-04-20', '得财']);
  const stats = await client.callTool({ name: 'case_statistics', arguments: {} });
  assert.equal(stats.isError, false, stats.content?.[0]?.text);
  assert.equal(stats.structuredContent.outcomes, 1);
  assert.match(stats.content[0].text, /Wilson 95%/);
});

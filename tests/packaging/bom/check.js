// Checks a Windows bill of materials against the CycloneDX 1.6 schema, offline, against the
// unpacked package it describes and its notices, and its statements on vulnerabilities against the
// Debian packaging of the Qt source it was built from. Usage: node check.js BOM_FILE
// PACKAGE_FOLDER QT_SOURCE_VERSION DEBIAN_FOLDER (debian/ of that source) SOURCE_ROOT (this clone)
'use strict'
const fs = require('fs')
const path = require('path')
const crypto = require('crypto')
const CDX = require('@cyclonedx/cyclonedx-library')

const [bomFile, folder, qtSourceVersion, debianFolder, sourceRoot] = process.argv.slice(2)
const failures = []
const fail = (message) => failures.push(message)

function filesUnder (dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const relative = prefix + entry.name
    return entry.isDirectory()
      ? filesUnder(path.join(dir, entry.name), relative + '/')
      : [relative]
  })
}
const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex')

// The schema version, as the library names its versions.
const SCHEMA_VERSION = '1.6'

async function main () {
  const text = fs.readFileSync(bomFile, 'utf8')
  const validator = new CDX.Validation.JsonValidator(SCHEMA_VERSION)
  const invalid = await validator.validate(text)
  if (invalid !== null) fail('not valid CycloneDX 1.6: ' + JSON.stringify(invalid, null, 1))
  const bom = JSON.parse(text)
  const program = bom.metadata.component
  const byLocation = new Map()
  for (const c of [program, ...bom.components]) {
    for (const o of c.evidence?.occurrences ?? []) byLocation.set(o.location, c)
  }

  // Every file shipped, and every component, with the hash of the file in the zip; the bill
  // itself, which cannot hold its own, alone without one.
  const self = 'licenses/' + path.basename(bomFile)
  const shipped = filesUnder(folder)
  for (const file of shipped) {
    const c = byLocation.get(file)
    if (c === undefined) { fail(`${file} is in the zip but not in the BOM`); continue }
    const hash = c.hashes?.find((h) => h.alg === 'SHA-256')?.content
    if (file === self) {
      if (hash !== undefined) fail(`${file}, the bill itself, gives a hash of itself`)
    } else if (hash !== sha256(path.join(folder, file))) {
      fail(`${file}: SHA-256 ${hash} is not the file's`)
    }
    for (const field of ['name', 'version', 'supplier']) {
      if (!c[field]) fail(`${file} has no ${field}`)
    }
    // Others' files name the Debian source they came from; the project's own (the program, its
    // settings, guides, notices and licence) are under its licence. Only a licence text of
    // others' states no licence of its own.
    const own = c.purl === undefined
    if (own && !c.licenses?.some((l) => l.license?.id === 'MIT')) fail(`${file} is not under MIT`)
    if (!own && !/^pkg:deb\/debian\/[^@]+@[^?]+\?arch=source$/.test(c.purl)) {
      fail(`${file} names no Debian source package: ${c.purl}`)
    }
    if (!c.licenses && (own || !file.startsWith('licenses/'))) fail(`${file} has no licenses`)
  }
  for (const location of byLocation.keys()) {
    if (!shipped.includes(location)) fail(`the BOM names ${location}, which the zip does not hold`)
  }

  // Each licence the notices give as an SPDX expression followed by its texts is the bill's, and
  // those texts ship; Qt's must be among them.
  const notices = fs.readFileSync(path.join(folder, 'licenses', 'THIRD-PARTY-NOTICES.txt'), 'utf8')
    .replace(/\r/g, '')
  const compared = new Set()
  for (const paragraph of notices.split(/\n\s*\n/)) {
    const file = paragraph.split('\n')[0].replace(/\\/g, '/')
    const licence = paragraph.match(/^ {2}Licence: (.*(?:\n {6}.*)*)/m)?.[1]
      .replace(/\n {6}/g, ' ')
    const spdx = licence?.match(/^([\w.+-]+(?: (?:AND|OR|WITH) [\w.+-]+)*) \(([^)]+\.txt)\)(?:,|$)/)
    if (!spdx || !byLocation.has(file)) continue
    const said = byLocation.get(file).licenses?.map((l) => l.license?.id ?? l.expression)
      .join(' AND ')
    if (said !== spdx[1]) fail(`${file}: the BOM gives ${said}, the notices ${spdx[1]}`)
    for (const text of spdx[2].split(', ')) {
      if (!shipped.includes('licenses/' + text)) fail(`${file}: ${text} is named, not shipped`)
    }
    compared.add(file)
  }
  for (const file of ['Qt6Core.dll', 'Qt6Gui.dll', 'Qt6Widgets.dll', 'platforms/qwindows.dll']) {
    if (!compared.has(file)) fail(`${file}: the notices give no SPDX licence to compare with`)
  }

  // Qt, as the notices name its source, with the identifiers scanners look it up by.
  const qtPurl = `pkg:deb/debian/qt6-base@${encodeURIComponent(qtSourceVersion)}?arch=source`
  const qtCpe = `cpe:2.3:a:qt:qt:${qtSourceVersion.split('+')[0]}:*:*:*:*:*:*:*`
  for (const file of ['Qt6Core.dll', 'Qt6Gui.dll', 'Qt6Widgets.dll', 'platforms/qwindows.dll']) {
    const c = byLocation.get(file)
    if (c?.purl !== qtPurl) fail(`${file}: purl ${c?.purl}, not ${qtPurl}`)
    if (c?.cpe !== qtCpe) fail(`${file}: CPE ${c?.cpe}, not ${qtCpe}`)
  }

  // What uses what: every reference resolves, and the links the program stands on are there.
  const refs = new Set([program, ...bom.components].map((c) => c['bom-ref']))
  const uses = new Map(bom.dependencies.map((d) => [d.ref, d.dependsOn ?? []]))
  for (const [ref, list] of uses) {
    for (const r of [ref, ...list]) if (!refs.has(r)) fail(`dependency on an unknown ${r}`)
  }
  const expected = {
    [program['bom-ref']]: ['Qt6Core.dll', 'Qt6Gui.dll', 'Qt6Widgets.dll', 'libzip.dll'],
    'Qt6Gui.dll': ['Qt6Core.dll', 'platforms/qwindows.dll'],
    'Qt6Core.dll': ['zlib1.dll', 'libstdc++-6.dll', 'qt.conf'],
    'libzip.dll': ['zlib1.dll']
  }
  for (const [ref, list] of Object.entries(expected)) {
    for (const r of list) if (!(uses.get(ref) ?? []).includes(r)) fail(`${ref} does not use ${r}`)
  }

  // Every CVE that Debian's changelog names from the 6.8.2 upload on, or that a patch of its series
  // is named after, is answered: resolved by a patch that names it and that the build applies, or
  // not affected.
  const changelog = fs.readFileSync(path.join(debianFolder, 'changelog'), 'utf8')
  const series = fs.readFileSync(path.join(debianFolder, 'patches', 'series'), 'utf8')
    .split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'))
  const entries = changelog.split(/^(?=qt6-base \()/m).filter((e) => e.startsWith('qt6-base ('))
  const top = entries[0]?.match(/^qt6-base \(([^)]+)\)/)[1]
  if (top !== qtSourceVersion) fail(`Debian's changelog is of ${top}, not of ${qtSourceVersion}`)
  const since = (entry) => {
    const upstream = entry.match(/^qt6-base \((?:\d+:)?([\d.]+)/)[1].split('.').map(Number)
    const [major, minor, patch] = upstream
    return major > 6 || (major === 6 && (minor > 8 || (minor === 8 && patch >= 2)))
  }
  const named = new Set()
  for (const entry of entries) {
    if (!since(entry)) break
    for (const cve of entry.match(/CVE-\d+-\d+/g) ?? []) named.add(cve)
  }
  for (const patch of series) {
    for (const cve of patch.match(/cve-\d+-\d+/gi) ?? []) named.add(cve.toUpperCase())
  }
  const vulnerabilities = new Map((bom.vulnerabilities ?? []).map((v) => [v.id, v]))
  for (const cve of named) {
    if (!vulnerabilities.has(cve)) {
      fail(`Debian's qt6-base ${qtSourceVersion} names ${cve}, which the VEX does not answer: ` +
        'state it in packaging/windows/vex.json')
    }
  }
  for (const [cve, v] of vulnerabilities) {
    for (const a of v.affects ?? []) {
      if (!refs.has(a.ref)) fail(`${cve} affects an unknown ${a.ref}`)
    }
    const { state, justification, detail } = v.analysis ?? {}
    if (state === 'not_affected') {
      if (!justification) fail(`${cve} is not_affected without a justification`)
      continue
    }
    if (state !== 'resolved') {
      fail(`${cve} is ${state}, neither resolved nor not_affected`)
      continue
    }
    const fix = detail?.match(/\b(debian\/patches|scripts\/windows\/patches)\/([\w.+-]*\w)/)
    if (!fix) { fail(`${cve} is resolved, and its detail names no patch`); continue }
    const [, where, name] = fix
    const file = where === 'debian/patches'
      ? path.join(debianFolder, 'patches', name) : path.join(sourceRoot, where, name)
    // Debian's source applies what its series lists; build_deps.sh, the qtbase-*.patch of ours.
    if (where === 'debian/patches' ? !series.includes(name) : !name.startsWith('qtbase-')) {
      fail(`${cve}: ${name} is not in the series of patches that the build applies`)
    }
    if (!fs.existsSync(file)) { fail(`${cve}: no ${where}/${name}`); continue }
    const names = (text) => text.toLowerCase().includes(cve.toLowerCase())
    if (!names(name) && !names(fs.readFileSync(file, 'utf8'))) {
      fail(`${cve}: ${where}/${name} does not name it`)
    }
  }

  if (failures.length) {
    for (const f of failures) console.error('FAIL: ' + f)
    process.exit(1)
  }
  console.log(`bill of materials: valid CycloneDX 1.6, ${bom.components.length} components, ` +
    `${shipped.length} files listed, ${bom.dependencies.length} dependency entries, ` +
    `${vulnerabilities.size} vulnerabilities answered ` +
    `(${[...named].sort().join(', ')} named by Debian)`)
}
main().catch((e) => { console.error(e); process.exit(1) })
